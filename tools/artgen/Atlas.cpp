/*
 * Cuts pictures into trimmed pieces, packs them into one RGBA sheet, then saves the sheet and a
 * text table that says where each piece went. The pieces live in one vector in picture order,
 * while packing sorts a separate list of pointers and writes the positions back through them.
 * Copying and the table both rely on those positions, so packing has to come first. A piece too
 * wide for the sheet stops the work before either output is written.
 */
#include "Atlas.h"

#include <algorithm>
#include <cstdio>

#include "Paint.h"

namespace art {

namespace {

constexpr int apron = 1;

// A width of zero stands for an empty box, which is the only thing cut() tests for.
struct Box {
    int left = 0, top = 0, width = 0, height = 0;
};

// Borrows the caller's picture, which must outlive the piece; the table also matches pieces to
// pictures by this address.
struct Piece {
    const Picture* picture;
    Box box;                    // in the picture
    int sheetX = 0, sheetY = 0; // of the box, inside its apron
};

uint8_t alphaAt(const Picture& picture, int x, int y) { return picture.rgba[(size_t(y) * picture.size + x) * 4 + 3]; }

// The smallest box holding every texel with some cover inside the region,
// grown by one texel (within the region); empty when the region is clear.
Box trimmed(const Picture& picture, const Box& region)
{
    // The bounds start inside out, so the first covered texel sets all four and a clear region
    // leaves right below left.
    int left = region.left + region.width, right = region.left - 1;
    int top = region.top + region.height, bottom = region.top - 1;
    for (int y = region.top; y < region.top + region.height; ++y)
        for (int x = region.left; x < region.left + region.width; ++x)
            if (alphaAt(picture, x, y) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < left)
        return {};
    // Cover from column 10 to 20 in a region 64 wide at 0 becomes 9 to 21, a box 13 wide.
    left = std::max(region.left, left - 1);
    top = std::max(region.top, top - 1);
    right = std::min(region.left + region.width - 1, right + 1);
    bottom = std::min(region.top + region.height - 1, bottom + 1);
    return {left, top, right - left + 1, bottom - top + 1};
}

std::vector<Piece> cut(const Picture& picture)
{
    const int tile = picture.tileSize > 0 ? picture.tileSize : picture.size;
    std::vector<Piece> pieces;
    for (int top = 0; top < picture.size; top += tile)
        for (int left = 0; left < picture.size; left += tile) {
            // Tiles at the right and bottom shrink to what is left: size 100 with tile 64 gives 64
            // and then 36.
            const Box region{left, top, std::min(tile, picture.size - left), std::min(tile, picture.size - top)};
            const Box box = trimmed(picture, region);
            if (box.width > 0)
                pieces.push_back({&picture, box});
        }
    return pieces;
}

// Tallest first, each at the lowest place the pieces already packed leave
// for it (a skyline: the height used so far in every column), leftmost of
// equals. Returns the height used, or -1 when a piece is wider than the sheet.
int pack(std::vector<Piece*>& pieces, int sheetWidth)
{
    // A stable sort keeps pieces of equal height in picture order, so the layout depends on the
    // input alone.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Piece* a, const Piece* b) { return a->box.height > b->box.height; });
    std::vector<int> skyline(size_t(sheetWidth), 0);
    int used = 0;
    for (Piece* piece : pieces) {
        const int width = piece->box.width + 2 * apron, height = piece->box.height + 2 * apron;
        if (width > sheetWidth)
            return -1;
        int bestX = 0, bestY = -1;
        for (int x = 0; x + width <= sheetWidth; ++x) {
            // A piece rests on the highest column beneath it; gaps under its lower columns are not
            // used again.
            const int y = *std::max_element(skyline.begin() + x, skyline.begin() + x + width);
            if (bestY < 0 || y < bestY) {
                bestX = x;
                bestY = y;
            }
        }
        // A 10 by 6 box takes 12 by 8 with its apron: placed first, it raises columns 0 to 11 to 8
        // and its own texels start at 1, 1.
        std::fill(skyline.begin() + bestX, skyline.begin() + bestX + width, bestY + height);
        piece->sheetX = bestX + apron;
        piece->sheetY = bestY + apron;
        used = std::max(used, bestY + height);
    }
    return used;
}

void copyWithApron(const Piece& piece, std::vector<uint8_t>& sheet, int sheetWidth)
{
    const Picture& picture = *piece.picture;
    for (int dy = -apron; dy < piece.box.height + apron; ++dy)
        for (int dx = -apron; dx < piece.box.width + apron; ++dx) {
            // Inside the picture the apron takes the real neighbouring texels, even those beyond
            // the box; only past the picture's edge is the border texel repeated.
            const int sx = std::clamp(piece.box.left + dx, 0, picture.size - 1);
            const int sy = std::clamp(piece.box.top + dy, 0, picture.size - 1);
            const uint8_t* from = &picture.rgba[(size_t(sy) * picture.size + sx) * 4];
            uint8_t* to = &sheet[(size_t(piece.sheetY + dy) * sheetWidth + piece.sheetX + dx) * 4];
            std::copy(from, from + 4, to);
        }
}

int powerOfTwoAtLeast(int value)
{
    // Starting at 1 gives a sheet one row high when nothing was packed; 300 rows become 512.
    int result = 1;
    while (result < value)
        result *= 2;
    return result;
}

bool writeTable(const std::vector<const Picture*>& pictures, const std::vector<Piece>& pieces, int width, int height,
                const std::string& path, const std::string& sheetFile)
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
        return false;
    }
    std::fprintf(file, "# Written by korvane_artgen: where each picture lies in the sheet.\n");
    std::fprintf(file, "# piece: left top width height in the picture, then x y in the sheet.\n");
    std::fprintf(file, "sheet %s %d %d\n", sheetFile.c_str(), width, height);
    for (const Picture* picture : pictures) {
        std::fprintf(file, "sprite %s %d %d\n", picture->file.c_str(), picture->size, picture->size);
        // A picture without pieces still gets its sprite line, with no piece lines after it.
        for (const Piece& piece : pieces)
            if (piece.picture == picture)
                std::fprintf(file, "piece %d %d %d %d %d %d\n", piece.box.left, piece.box.top, piece.box.width,
                             piece.box.height, piece.sheetX, piece.sheetY);
    }
    // The error flag must be read before fclose ends the stream; fclose is then called either way,
    // and can itself fail while flushing.
    const bool written = std::ferror(file) == 0;
    return std::fclose(file) == 0 && written;
}

} // namespace

bool writeAtlas(const std::vector<const Picture*>& pictures, int sheetWidth, const std::string& folder,
                const std::string& name)
{
    std::vector<Piece> pieces;
    for (const Picture* picture : pictures)
        for (const Piece& piece : cut(*picture))
            pieces.push_back(piece);
    // Pointers are taken only once the vector is complete, since further growth could move the
    // pieces and leave them dangling.
    std::vector<Piece*> order;
    for (Piece& piece : pieces)
        order.push_back(&piece);
    const int used = pack(order, sheetWidth);
    if (used < 0) {
        std::fprintf(stderr, "artgen: a picture of %s is wider than its %d px sheet\n", name.c_str(), sheetWidth);
        return false;
    }
    const int sheetHeight = powerOfTwoAtLeast(used);

    std::vector<uint8_t> sheet(size_t(sheetWidth) * sheetHeight * 4, 0);
    for (const Piece& piece : pieces)
        copyWithApron(piece, sheet, sheetWidth);
    return savePng(sheet, sheetWidth, sheetHeight, folder + "/" + name + ".png") &&
           writeTable(pictures, pieces, sheetWidth, sheetHeight, folder + "/" + name + ".atlas", name + ".png");
}

} // namespace art
