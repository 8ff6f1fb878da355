#include "codec/bwt_inverter.h"

#include <cassert>
#include <cstring>

namespace {

// A link's top bit marks a row where a segment starts; the rest is its index.
constexpr uint32_t kStartMark = 0x80000000u;
// Below this length a link is row << 8 | byte and stays under the mark;
// longer texts are walked once, the plain way.
constexpr uint32_t kPackedLengthLimit = 1u << 23;
// Walks in flight. Each step asks for its walk's next link ahead of time,
// so a step waits on nothing while the other walks take theirs; measured,
// gains stopped at about 32.
constexpr uint32_t kWalks = 32;
// Enough segments that the last few walks, left alone, are short.
constexpr uint32_t kMaxSegments = 1024;
constexpr uint32_t kRowsPerSegment = 4096;
constexpr uint32_t kPieceSize = 1024;
constexpr uint32_t kNoPiece = 0xFFFFFFFFu;

uint32_t segmentCountFor(uint32_t length)
{
    const uint32_t count = length / kRowsPerSegment;
    return count < 1 ? 1 : count > kMaxSegments ? kMaxSegments : count;
}

// Each segment leaves at most one piece partly filled.
uint32_t pieceCountFor(uint32_t length)
{
    return (length + kPieceSize - 1) / kPieceSize + segmentCountFor(length);
}

struct Segment {
    uint32_t row;        // where it starts
    uint32_t link;       // that row's own link, whose place holds the mark
    uint32_t following;  // the segment whose start ended this one
    uint32_t firstPiece;
    uint32_t length;
};

// First-column start of each byte value: a stable sort of last-column
// positions by value links each row to the row of the next text position.
void firstColumnStarts(const uint8_t* source, uint32_t length, uint32_t start[256])
{
    // Four tallies: runs of one byte value would otherwise make every
    // increment wait for the one before.
    uint32_t tally[4][256] = {};
    uint32_t i = 0;
    for (; i + 4 <= length; i += 4) {
        ++tally[0][source[i]];
        ++tally[1][source[i + 1]];
        ++tally[2][source[i + 2]];
        ++tally[3][source[i + 3]];
    }
    for (; i < length; ++i)
        ++tally[0][source[i]];
    uint32_t sum = 0;
    for (uint32_t c = 0; c < 256; ++c) {
        start[c] = sum;
        sum += tally[0][c] + tally[1][c] + tally[2][c] + tally[3][c];
    }
}

// links[row] = next row << 8 | the byte at that next text position: one
// load gives both.
void buildPackedLinks(uint32_t* links, const uint8_t* source, uint32_t length)
{
    uint32_t start[256];
    firstColumnStarts(source, length, start);
    for (uint32_t i = 0; i < length; ++i)
        links[start[source[i]]++] = i << 8 | source[i];
}

// Texts of 2^23 bytes and more, which only other writers make: one walk,
// with links that are plain rows.
void walkOnce(uint8_t* destination, const uint8_t* source, uint32_t length, uint32_t primary, uint32_t* links)
{
    uint32_t start[256];
    firstColumnStarts(source, length, start);
    for (uint32_t i = 0; i < length; ++i)
        links[start[source[i]]++] = i;
    uint32_t row = primary;
    for (uint32_t i = 0; i < length; ++i) {
        row = links[row];
        destination[i] = source[row];
    }
}

// Segment 0 starts at the primary row, which is text position 0; the others
// at rows spread evenly, whatever text positions they hold.
uint32_t markSegmentStarts(uint32_t* links, uint32_t length, uint32_t primary, Segment* segments)
{
    const uint32_t wanted = segmentCountFor(length);
    uint32_t count = 0;
    segments[count++].row = primary;
    for (uint32_t j = 1; j < wanted; ++j) {
        const auto row = static_cast<uint32_t>(uint64_t{j} * length / wanted);
        if (row != primary) segments[count++].row = row;
    }
    for (uint32_t s = 0; s < count; ++s) {
        segments[s].link = links[segments[s].row];
        links[segments[s].row] = kStartMark | s;
    }
    return count;
}

// Follows every segment to the next marked row, kWalks of them at a time.
// Each row's link is read at most once, so the walks together take at most
// `length` steps and fill at most pieceCountFor(length) pieces.
class SegmentWalker {
public:
    SegmentWalker(const uint32_t* rowLinks, uint32_t length, uint8_t* pieceBytes, uint32_t* order, Segment* segmentList,
                  uint32_t count)
        : links(rowLinks),
          totalLength(length),
          pieces(pieceBytes),
          pieceOrder(order),
          segments(segmentList),
          segmentCount(count)
    {
    }

    void walkAll()
    {
        Walk walks[kWalks];
        uint32_t active = 0;
        while (active < kWalks && begin(walks[active]))
            ++active;
        while (active > 0) {
            for (uint32_t k = 0; k < active;) {
                Walk& walk = walks[k];
                const uint32_t link = links[walk.row];
                if (link & kStartMark) {
                    end(walk, link & ~kStartMark);
                    if (!begin(walk)) {
                        walk = walks[--active];
                        continue;
                    }
                } else {
                    if (walk.out == walk.pieceEnd) nextPiece(walk);
                    *walk.out++ = static_cast<uint8_t>(link);
                    walk.row = link >> 8;
                    __builtin_prefetch(links + walk.row);
                }
                ++k;
            }
        }
    }

private:
    struct Walk {
        uint32_t row;
        uint32_t segment;
        uint32_t piece;
        uint8_t* out;
        uint8_t* pieceEnd;
    };

    void takePiece(Walk& walk)
    {
        assert(usedPieces < pieceCountFor(totalLength));
        walk.piece = usedPieces++;
        pieceOrder[walk.piece] = kNoPiece;
        walk.out = pieces + size_t{walk.piece} * kPieceSize;
        walk.pieceEnd = walk.out + kPieceSize;
    }

    // The segment's own first byte comes from the link its mark replaced.
    bool begin(Walk& walk)
    {
        if (begun == segmentCount) return false;
        Segment& segment = segments[begun];
        walk.segment = begun++;
        takePiece(walk);
        segment.firstPiece = walk.piece;
        segment.length = 0;
        *walk.out++ = static_cast<uint8_t>(segment.link);
        walk.row = segment.link >> 8;
        __builtin_prefetch(links + walk.row);
        return true;
    }

    void nextPiece(Walk& walk)
    {
        segments[walk.segment].length += kPieceSize;
        const uint32_t previous = walk.piece;
        takePiece(walk);
        pieceOrder[previous] = walk.piece;
    }

    void end(const Walk& walk, uint32_t following)
    {
        Segment& segment = segments[walk.segment];
        segment.length += static_cast<uint32_t>(walk.out - (walk.pieceEnd - kPieceSize));
        segment.following = following;
    }

    const uint32_t* links;
    uint32_t totalLength;
    uint8_t* pieces;
    uint32_t* pieceOrder;
    Segment* segments;
    uint32_t segmentCount;
    uint32_t begun = 0;
    uint32_t usedPieces = 0;
};

uint32_t copySegment(uint8_t* destination, const Segment& segment, const uint8_t* pieces, const uint32_t* pieceOrder,
                     uint32_t room)
{
    uint32_t left = segment.length < room ? segment.length : room;
    uint32_t copied = 0;
    for (uint32_t piece = segment.firstPiece; left > 0; piece = pieceOrder[piece]) {
        const uint32_t take = left < kPieceSize ? left : kPieceSize;
        std::memcpy(destination + copied, pieces + size_t{piece} * kPieceSize, take);
        copied += take;
        left -= take;
    }
    return copied;
}

// Segments in text order from segment 0 until the chain comes back to it.
// A chain shorter than the text (a periodic text, or a last column no text
// has) repeats, as one walk from the primary row would repeat it.
void assemble(uint8_t* destination, uint32_t length, const Segment* segments, const uint8_t* pieces,
              const uint32_t* pieceOrder)
{
    uint32_t written = 0;
    uint32_t segment = 0;
    do {
        written += copySegment(destination + written, segments[segment], pieces, pieceOrder, length - written);
        segment = segments[segment].following;
    } while (segment != 0 && written < length);
    const uint32_t cycle = written;
    for (uint32_t i = cycle; i < length; ++i)
        destination[i] = destination[i - cycle];
}

// The column is read whole into the links before any piece is written.
void invertInSegments(uint8_t* destination, uint8_t* column, uint32_t length, uint32_t primary, uint32_t* links,
                      uint32_t* pieceOrder)
{
    buildPackedLinks(links, column, length);
    Segment segments[kMaxSegments];
    const uint32_t segmentCount = markSegmentStarts(links, length, primary, segments);
    SegmentWalker(links, length, column, pieceOrder, segments, segmentCount).walkAll();
    assemble(destination, length, segments, column, pieceOrder);
}

}  // namespace

uint32_t BwtInverter::columnBufferBytes(uint32_t length)
{
    return length >= kPackedLengthLimit ? length : pieceCountFor(length) * kPieceSize;
}

bool BwtInverter::reserve(uint32_t length)
{
    if (length == 0) return true;
    if (!links.atLeast(length)) return false;
    return length >= kPackedLengthLimit || pieceOrder.atLeast(pieceCountFor(length)) != nullptr;
}

bool BwtInverter::invert(uint8_t* destination, uint8_t* column, uint32_t length, uint32_t primary)
{
    if (length == 0) return true;
    if (primary >= length || !reserve(length)) return false;
    if (length >= kPackedLengthLimit)
        walkOnce(destination, column, length, primary, links.atLeast(length));
    else
        invertInSegments(destination, column, length, primary, links.atLeast(length),
                         pieceOrder.atLeast(pieceCountFor(length)));
    return true;
}
