#pragma once
// Grows one tall image out of successive captures of the same screen region while the page under
// it scrolls down. Each frame is placed where its top rows repeat the bottom rows collected so far,
// and only the rows below that overlap are appended. Used on one thread at a time (the searches
// reuse buffers kept in the stitcher, so that placing a frame allocates nothing once the first
// frames have sized them).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "capture/image/image_buffer.h"
#include "capture/long_screenshot/overlap_choice.h"

namespace quorv {

enum class StitchResult : int {
    Appended = 0,    // rows were added
    NoNewRows = 1,   // placed, but fewer than 2 new rows
    EndReached = 2,  // the third placed frame in a row without new rows, or the image is full
    Rejected = 3,    // no reliable placement; nothing changed
    // Placed, but its new rows (8 or more, not all alike) show, byte for byte but for a caret's few
    // columns, what the screen showed there in the last frame appended: the page has moved its drawn rows and not yet
    // drawn the rows it uncovered (a busy program). Nothing changed; a capture a moment later shows them.
    Undrawn = 4,
};

// Frames in a row given Undrawn before such rows are taken as the page's own (a part of the region
// that never changes, or rows that repeat with the scroll); from then on the stitcher no longer
// looks for undrawn rows.
inline constexpr int kUndrawnFramesInARow = 12;

// Tallest stitched image in rows.
inline constexpr std::int32_t kMaxStitchedHeight = 32768;

// A stitcher let go leaves its memory to the next one when its image is at most this many bytes
// (64 MiB: 8,738 rows 1,920 pixels wide); one such set stays mapped until ReleaseKeptStitchMemory.
inline constexpr std::size_t kKeptStitchPixelBytes = std::size_t{64} << 20;
// The bytes kept for the next stitcher now.
std::size_t KeptStitchMemoryBytes();
// Gives the kept set back to the system: a capture that has ended keeps nothing for the next one.
void ReleaseKeptStitchMemory();

struct StitchMemory;

class LongScreenshotStitcher {
public:
    // Starts from the region's first capture (its rows are repacked at stride width * 4). An
    // initial image at or above maxHeight rows is kept whole and is full from the start.
    explicit LongScreenshotStitcher(const Utils::ImageBuffer& initial, std::int32_t maxHeight = kMaxStitchedHeight);
    ~LongScreenshotStitcher();
    LongScreenshotStitcher(const LongScreenshotStitcher&) = delete;
    LongScreenshotStitcher& operator=(const LongScreenshotStitcher&) = delete;

    // Places a capture of the region and appends its new rows. A frame that would grow the image
    // past the maximum height appends up to it (Appended) and the stitcher is full; every frame
    // after that gives EndReached.
    StitchResult AddFrame(const Utils::ImageBuffer& frame);

    const Utils::ImageBuffer& Image() const { return image_; }
    // Frames in a row that were given Undrawn.
    int UndrawnCount() const { return undrawnCount_; }
    // Placed frames in a row that added no rows (only an appended frame resets it).
    int NoProgressCount() const { return noProgressCount_; }
    // Rows appended since the start: 0 when the page never moved.
    std::int64_t RowsAppended() const { return rowsAppended_; }
    // The first row the last appended frame wrote: the rows from it down are new or were given
    // again (a held plain band). 0 before any frame was appended.
    std::int32_t FirstChangedRow() const { return firstChangedRow_; }
    bool IsFull() const { return image_.height >= maxHeight_; }

    // Mean B, G, R distance of frame rows 0 ... T - offset - 1 to stitched rows offset ... T - 1
    // (T the stitched height), sampled coarsely or finely; 255 when nothing overlaps. Measuring
    // stops early once the mean is known to exceed stopAbove (the result is then above it too).
    double OverlapCost(const Utils::ImageBuffer& frame, std::int32_t offset, bool coarse,
                       double stopAbove = 1e300) const;

    // The coarse samples (every 16th pixel's blue, green and red bytes) of the frame's rows, packed
    // contiguously like those the stitcher keeps of its own rows, so that the coarse pass reads a
    // few hundred bytes per row instead of a cache line per sample. Rows no overlap samples are
    // left zero.
    std::vector<std::uint8_t> PackCoarseFrame(const Utils::ImageBuffer& frame) const;
    // OverlapCost(frame, offset, true, stopAbove) from the packed frame.
    double CoarseCost(const std::vector<std::uint8_t>& packedFrame, std::int32_t offset, std::int32_t frameHeight,
                      double stopAbove = 1e300) const;

    // Whether the frame has enough texture to be placed: a mean difference of at least 1.5 between
    // points 8 pixels apart, across and down, or at least 8 of those points differing clearly from
    // a neighbour (sharp marks on a blank page), each point looked at on its own row and the 7 rows
    // below it (a thin rule between the sampled rows).
    static bool HasEnoughDetail(const Utils::ImageBuffer& frame);

    // The offset at which the frame's first row lies in the stitched image, or none. An exact
    // scroll is settled by ExactScrollOverlap or UnrivalledEqualOverlap when it can be; the answer is
    // always SearchOverlap's.
    std::optional<std::int32_t> FindOverlap(const Utils::ImageBuffer& frame) const;
    // The full search: coarse costs of every offset, the cheapest refined, then the choice.
    std::optional<std::int32_t> SearchOverlap(const Utils::ImageBuffer& frame) const;
    // The offset at which the frame repeats the stitched rows exactly, when that alone decides the
    // full search: it is among the coarse candidates kept and every other offset's fine cost is at
    // least kOverlapAmbiguityGap, so the search picks it and sees no rival. Most offsets are ruled
    // out after a few rows. Empty when that is not proven (or the frame is not searched at all).
    std::optional<std::int32_t> ExactScrollOverlap(const Utils::ImageBuffer& frame) const;

    // The offset at which the frame repeats the stitched rows byte for byte, when that alone decides the
    // full search whatever candidates it measures: the frame's clear detail lies in the overlap, every offset
    // at least kOverlapDistinctRows away costs at least kOverlapAmbiguityGap or differs clearly in at least
    // kMinDistinctPixels pixels, and no smaller offset nearer costs 0 without a clear difference. Empty when
    // that is not proven (or the frame is not searched at all).
    std::optional<std::int32_t> UnrivalledEqualOverlap(const Utils::ImageBuffer& frame) const;

private:
    class FrameSamples;
    LongScreenshotStitcher(const Utils::ImageBuffer& initial, std::int32_t maxHeight, StitchMemory memory);
    // The checks before a search: either a final answer or the offsets to search.
    struct OverlapRange {
        bool decided = false;
        std::optional<std::int32_t> offset;  // the answer when decided
        std::int32_t lowest = 0;
        std::int32_t highest = 0;
    };
    OverlapRange CandidateOffsets(const Utils::ImageBuffer& frame) const;
    std::optional<std::int32_t> SearchOffsets(const Utils::ImageBuffer& frame, std::int32_t lowest,
                                              std::int32_t highest) const;
    std::optional<std::int32_t> ExactOffset(const Utils::ImageBuffer& frame, std::int32_t lowest,
                                            std::int32_t highest) const;
    // PackCoarseFrame into `packed`, reusing its memory.
    void PackCoarseFrameInto(const Utils::ImageBuffer& frame, std::vector<std::uint8_t>& packed) const;
    // Pixels of the overlap at the offset whose blue, green and red distances add up to more than
    // kDistinctPixelDifference, counted until there are `enough`.
    std::int64_t DistinctPixels(const Utils::ImageBuffer& frame, std::int32_t offset, std::int64_t enough) const;
    // The clearly differing pixels of each candidate, each counted only as far as SettleByDistinctPixels can
    // still tell from it, into `counts`.
    void CountDistinctPixels(const Utils::ImageBuffer& frame, const std::vector<OverlapCandidate>& candidates,
                             std::vector<DistinctCount>& counts) const;
    std::optional<std::int32_t> UnrivalledEqualOffset(const Utils::ImageBuffer& frame, std::int32_t lowest,
                                                      std::int32_t highest) const;
    // Whether stitched row `row`'s part sums are `sums`.
    bool SumsEqual(std::int64_t row, const std::uint16_t* sums) const;
    // Whether every overlapping row of the frame equals the stitched row at the offset byte for byte.
    bool RowsEqualAt(const Utils::ImageBuffer& frame, std::int32_t offset) const;
    // The one offset in lowest ... highest at which every overlapping row of the frame equals the
    // stitched row byte for byte; none when there is none or more than one. Leaves per offset the first
    // frame row whose part sums differ from the stitched row's in scratch_.unequalSumRows.
    std::optional<std::int32_t> ByteEqualOffset(const Utils::ImageBuffer& frame, std::int32_t lowest,
                                                std::int32_t highest) const;
    // Packs rows first ... first + count - 1 of the source onto coarseRows_ (and their sums).
    void PackCoarseRows(const Utils::ImageBuffer& source, std::int32_t first, std::int32_t count);
    // The coarse samples of one row of the stitched image's width.
    void PackCoarseRow(const std::uint8_t* in, std::uint8_t* packed) const;
    // The part sums of one packed row.
    void SumCoarseRow(const std::uint8_t* packed, std::uint16_t* sums) const;
    // The plain rows (one colour each) at the image's bottom, at most a quarter of the frame height
    // and never so many that fewer than the least overlap is left.
    std::int32_t PlainBottomRows(std::int32_t frameHeight) const;
    // Whether the frame's new rows, 8 or more and not all alike, equal the image's last rows but for a
    // caret (a bar at most 3 columns wide down at least 8 rows in a row): the screen there still shows what
    // it showed for the last frame appended.
    bool NewRowsUndrawn(const Utils::ImageBuffer& frame, std::int32_t newRows) const;

    Utils::ImageBuffer image_;
    std::int32_t maxHeight_;
    std::size_t coarseRowBytes_ = 0;        // packed bytes per row, a multiple of 16
    std::vector<std::uint8_t> coarseRows_;  // the coarse samples of every stitched row
    // Per stitched row, the sums of its packed coarse bytes in kRowSumParts equal parts: the
    // distance of two rows' sums is a lower bound of their packed distance.
    std::vector<std::uint16_t> rowSums_;
    int noProgressCount_ = 0;
    int undrawnCount_ = 0;
    // Set once rows were taken as the page's after kUndrawnFramesInARow frames: no more looking.
    bool stillBottomTrusted_ = false;
    std::int64_t rowsAppended_ = 0;
    std::int32_t firstChangedRow_ = 0;
    // The plain band at the image's bottom that frames are not matched against: it may be a part of
    // the screen the page had not drawn yet. The next frame placed below it gives its rows again.
    std::int32_t heldRows_ = 0;

    struct Scratch {
        std::vector<std::uint8_t> packedFrame;
        std::vector<std::int64_t> reach;
        std::vector<std::uint8_t> sampled;
        // The frame samples' rows.
        std::vector<std::int32_t> slots;
        std::vector<std::uint8_t> equal;
        std::vector<std::uint8_t> samplePacked;
        std::vector<std::uint16_t> sampleSums;
        // The exact-scroll shortcut's.
        std::vector<std::uint64_t> rowZero;
        std::vector<std::int32_t> coarseRowZero;
        std::vector<std::int32_t> left;
        std::vector<std::int32_t> unproven;
        std::vector<std::uint16_t> frameSums;
        std::vector<std::uint8_t> haveSums;
        // The full search's.
        std::vector<OverlapCandidate> kept;
        std::vector<OverlapCandidate> measured;
        std::vector<OverlapCandidate> close;
        std::vector<std::uint8_t> visited;
        std::vector<DistinctCount> contenders;
        std::vector<std::int64_t> distinctBounds;
        // The byte-equal search's: one packed frame row, and the part sums of every frame row.
        std::vector<std::uint8_t> equalPacked;
        std::vector<std::uint16_t> equalSums;
        std::vector<std::int64_t> unequalSumRows;
    };
    mutable Scratch scratch_;
};

}  // namespace quorv
