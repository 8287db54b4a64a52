#include "CoverageBreakdown.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "core/Globals.h"
#include "platform/AtlasTable.h"

namespace {

// Each atlas, and one picture known to lie in it, which tells its texture.
struct AtlasFile {
    const char* table;
    const char* knownPicture;
};
constexpr AtlasFile atlasFiles[] = {
    {"textures/backdrop.atlas", "Graphics/star"},
    {"textures/menu.atlas", "Menu/header"},
    {"textures/sprites.atlas", "Graphics/bullet"},
};

std::string readFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

double quadArea(const DrawCapture::Vertex* v)
{
    const float ax = v[1].x - v[0].x, ay = v[1].y - v[0].y;
    const float bx = v[3].x - v[0].x, by = v[3].y - v[0].y;
    return std::fabs(ax * by - ay * bx);
}

} // namespace

CoverageBreakdown::CoverageBreakdown()
{
    const std::string folder = KORVANE_BENCH_DATA_DIR "/";
    for (const AtlasFile& atlas : atlasFiles) {
        const platform::AtlasTable table = platform::parseAtlasTable(readFile(folder + atlas.table), atlas.table);
        const Picture texture = resourceManager->sprite(atlas.knownPicture).texture.picture();
        sheetSizes_.push_back({texture, table.width});
        for (const platform::AtlasEntry& entry : table.entries)
            for (const platform::AtlasPiece& piece : entry.pieces)
                pieces_.push_back({texture, piece.sheetX, piece.sheetY, entry.source});
    }
    fontTexture_ = gameFont->texture().picture();
}

std::string CoverageBreakdown::pictureAt(Picture texture, float u, float v) const
{
    if (texture == fontTexture_)
        return "text";
    int size = 0;
    for (const auto& [id, width] : sheetSizes_)
        size = id == texture ? width : size;
    const int x = static_cast<int>(std::lround(u * size)), y = static_cast<int>(std::lround(v * size));
    for (const Piece& piece : pieces_)
        if (piece.texture == texture && std::abs(piece.sheetX - x) <= 1 && std::abs(piece.sheetY - y) <= 1)
            return piece.picture;
    return "other";
}

std::vector<CoverageBreakdown::Share> CoverageBreakdown::shares(const DrawCapture::Frame& frame) const
{
    std::map<std::string, Share> byPicture;
    for (const DrawCapture::Batch& batch : frame) {
        for (size_t i = 0; i + 3 < batch.vertices.size(); i += 4) {
            const DrawCapture::Vertex* quad = &batch.vertices[i];
            const float u = std::min(quad[0].u, quad[2].u), v = std::min(quad[0].v, quad[2].v);
            Share& share = byPicture[pictureAt(batch.picture, u, v)];
            ++share.quads;
            share.pixels += quadArea(quad);
        }
    }
    std::vector<Share> result;
    for (auto& [picture, share] : byPicture) {
        share.picture = picture;
        result.push_back(share);
    }
    std::sort(result.begin(), result.end(), [](const Share& a, const Share& b) { return a.pixels > b.pixels; });
    return result;
}

double CoverageBreakdown::faintPixels(const DrawCapture::Frame& frame)
{
    constexpr int faint = 3; // of 255
    double pixels = 0.0;
    for (const DrawCapture::Batch& batch : frame) {
        for (size_t i = 0; i + 3 < batch.vertices.size(); i += 4) {
            const DrawCapture::Vertex& c = batch.vertices[i];
            if (std::max({c.r, c.g, c.b, c.a}) <= faint)
                pixels += quadArea(&batch.vertices[i]);
        }
    }
    return pixels;
}
