#pragma once
// The long screenshot's worker jobs. Each capture owns one named worker thread; the UI thread posts
// start, frame, final, export and reset jobs to it, and every job but reset answers with one
// LongScreenshotResult handed to the target's answer (the controller posts it to itself as a typed
// call). The worker state is touched only by the jobs, which run one after another on the worker.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/telemetry/error_reports.h"
#include "capture/image/image_buffer.h"
#include "capture/long_screenshot/long_screenshot_preview.h"
#include "capture/long_screenshot/long_screenshot_stitcher.h"

namespace quorv {

class IoWorker;

enum class LongScreenshotResultKind : int { Started = 0, Frame = 1, Final = 2, Save = 3, Editor = 4 };

struct LongScreenshotResult {
    LongScreenshotResultKind kind = LongScreenshotResultKind::Frame;
    int captureNumber = 0;
    // Started: true. Frame: the frame was placed. Final: the capture was finished by the user or by
    // the end of the page. Save and Editor: an image is present.
    bool ok = false;
    bool noNewRows = false;   // Frame: placed without new rows
    bool undrawn = false;     // Frame: its new rows were not drawn yet (nothing changed): capture again
    bool endReached = false;  // Frame: the end of the page; Final: the end of the page was reached
    // The job failed (an exception); the capture stops with what was stitched.
    bool failed = false;
    // Frame: the stitched image reached its maximum height.
    bool full = false;
    // Started: the initial height. Frame: the stitched height once placed.
    int height = 0;
    // Frame: rows appended since the start (0 when the page never moved).
    std::int64_t rowsAppended = 0;
    // Started, Frame (rows appended) and Final: the image scaled into the preview box, opaque.
    PixelImage preview;
    PixelImage image;       // Save and Editor: the stitched image
    std::wstring fileName;  // Save and Editor: the default file name
    // Frame: the capture the job placed, given back so that its memory takes the next capture.
    Utils::ImageBuffer frame;
};

// Takes a job's answer on the worker's thread; false when it could not be handed on (the record is
// then dropped).
using LongScreenshotAnswer = std::function<bool(LongScreenshotResult result)>;

// The worker's state: the current stitcher, none before a start and after a reset, and the live
// preview the frame jobs keep up to date (started afresh by every start and reset).
struct LongScreenshotWorkerState {
    std::unique_ptr<LongScreenshotStitcher> stitcher;
    LongScreenshotPreview preview;
};

// The image's words as frame rows (stride width * 4, colours straight); empty for an invalid image.
Utils::ImageBuffer FrameRows(const PixelImage& image);

// The image scaled down to fit the box, keeping its aspect and never enlarged; at least 1 x 1.
// Nothing for an image or a box with a side below 1, or an image without its pixels.
std::optional<Utils::ImageBuffer> ScaleImageToFit(const Utils::ImageBuffer& image, int maxWidth, int maxHeight);

// The capture's named worker, started; null when its thread could not start. Its holder stops it with
// StopLongScreenshotWorker (queued jobs run out first) before letting it go.
std::shared_ptr<IoWorker> StartLongScreenshotWorker();
void StopLongScreenshotWorker(IoWorker& worker);
bool IsLongScreenshotWorkerRunning(const IoWorker& worker);

// Where a job's answer goes and which capture it belongs to.
struct LongScreenshotJobTarget {
    std::shared_ptr<LongScreenshotWorkerState> state;
    int captureNumber = 0;
    // Where the answers go (empty: they are dropped).
    LongScreenshotAnswer answer;
    // Where a failed encoding is recorded (it outlives the jobs).
    ErrorReports* reports = &NoErrorReports();
};

// The jobs' bodies, run on the worker (and directly by tests). Each answers its record; a failure
// inside gives a record with `failed` set (export: `ok` false), never an exception.
std::unique_ptr<LongScreenshotResult> RunStartJob(const LongScreenshotJobTarget& target,
                                                  const Utils::ImageBuffer& image, PreviewBox box);
std::unique_ptr<LongScreenshotResult> RunFrameJob(const LongScreenshotJobTarget& target,
                                                  const Utils::ImageBuffer& frame, PreviewBox box);
std::unique_ptr<LongScreenshotResult> RunFinalJob(const LongScreenshotJobTarget& target, PreviewBox box,
                                                  bool finishedByUser, bool reachedBottom);
std::unique_ptr<LongScreenshotResult> RunExportJob(const LongScreenshotJobTarget& target, bool forEditor,
                                                   std::wstring fileName);

// Hands the record to the answer; false when there is none or it refused.
bool DeliverLongScreenshotResult(const LongScreenshotAnswer& answer, std::unique_ptr<LongScreenshotResult> result);

// Queue the jobs on the worker; false (nothing queued) when the worker does not run.
bool PostLongScreenshotStart(IoWorker& worker, const LongScreenshotJobTarget& target, Utils::ImageBuffer image,
                             PreviewBox box);
// The frame comes back in the answer's `frame`.
bool PostLongScreenshotFrame(IoWorker& worker, const LongScreenshotJobTarget& target, Utils::ImageBuffer frame,
                             PreviewBox box);
bool PostLongScreenshotFinal(IoWorker& worker, const LongScreenshotJobTarget& target, PreviewBox box,
                             bool finishedByUser, bool reachedBottom);
bool PostLongScreenshotExport(IoWorker& worker, const LongScreenshotJobTarget& target, bool forEditor,
                              std::wstring fileName);
// Drops the stitcher, the stitcher memory kept for a next one and the preview (and, as the job holds it, possibly
// the last reference to the state): the capture has ended.
bool PostLongScreenshotReset(IoWorker& worker, std::shared_ptr<LongScreenshotWorkerState> state);

}  // namespace quorv
