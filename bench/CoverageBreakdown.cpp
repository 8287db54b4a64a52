/*
 * Attributes the area of captured quads to the pictures they show. The constructor pairs each
 * atlas table with its texture, and shares() then looks up the centre of every quad in those
 * tables and sums areas by picture name. Areas are added in full even where quads overlap, so the
 * totals measure drawing work and not visible surface. A BenchEnvironment must exist before
 * construction, because resources and font come from it.
 */
#include "CoverageBreakdown.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "BenchEnvironment.h"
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
    // The cross product of the edges from corner 0 to corners 1 and 3 also holds for rotated
    // quads. Corners (0,0), (10,0), (10,4), (0,4) give |10 * 4 - 0 * 0| = 40.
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
        const Picture texture = BenchEnvironment::resources().sprite(atlas.knownPicture).texture.picture();
        sheetSizes_.push_back({texture, table.width, table.height});
        for (const platform::AtlasEntry& entry : table.entries)
            for (const platform::AtlasPiece& piece : entry.pieces)
                pieces_.push_back({texture, piece.sheetX, piece.sheetY, piece.width, piece.height, entry.source});
    }
    fontTexture_ = BenchEnvironment::font().texture().picture();
}

std::string CoverageBreakdown::pictureAt(Picture texture, float u, float v) const
{
    if (texture == fontTexture_)
        return "text";
    for (const SheetSize& sheet : sheetSizes_) {
        if (sheet.texture != texture)
            continue;
        // Texture coordinates are fractions of the sheet, so u = 0.25 on a sheet 1024 wide is x =
        // 256. Piece edges count as inside, and on a shared edge the piece stored first wins.
        const float x = u * float(sheet.width), y = v * float(sheet.height);
        for (const Piece& piece : pieces_)
            if (piece.texture == texture && x >= float(piece.sheetX) && x <= float(piece.sheetX + piece.width) &&
                y >= float(piece.sheetY) && y <= float(piece.sheetY + piece.height))
                return piece.picture;
    }
    return "other";
}

std::vector<CoverageBreakdown::Share> CoverageBreakdown::shares(const DrawCapture::Frame& frame) const
{
    std::map<std::string, Share> byPicture;
    for (const DrawCapture::Batch& batch : frame) {
        // Four vertices make a quad, and an incomplete group at the end is ignored: 10 vertices
        // give quads at 0 and 4 only.
        for (size_t i = 0; i + 3 < batch.vertices.size(); i += 4) {
            const DrawCapture::Vertex* quad = &batch.vertices[i];
            // The midpoint of two opposite corners is the quad's centre, which keeps the lookup
            // away from edges shared with neighbouring pieces.
            const float u = (quad[0].u + quad[2].u) / 2, v = (quad[0].v + quad[2].v) / 2;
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
    // The map yields names in alphabetical order, so the result is sorted again to put the largest
    // area first.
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
            // The first corner's colour stands for the whole quad, and all four channels must be
            // low: (3, 3, 3, 2) counts, while opaque black (0, 0, 0, 255) does not.
            if (std::max({c.r, c.g, c.b, c.a}) <= faint)
                pixels += quadArea(&batch.vertices[i]);
        }
    }
    return pixels;
}
