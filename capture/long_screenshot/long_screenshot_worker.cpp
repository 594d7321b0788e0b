#include "capture/long_screenshot/long_screenshot_worker.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "app/runtime/workers.h"
#include "app/util/debug_log.h"
#include "capture/screenshot/screenshot_decisions.h"

namespace quorv {
namespace {

std::unique_ptr<LongScreenshotResult> NewLongShotRecord(LongScreenshotResultKind kind, int captureNumber) {
    auto result = std::make_unique<LongScreenshotResult>();
    result->kind = kind;
    result->captureNumber = captureNumber;
    return result;
}

// The image scaled into the box, opaque; empty when the scaling fails.
PixelImage LongShotPreview(const Utils::ImageBuffer& image, PreviewBox box) {
    const std::optional<Utils::ImageBuffer> scaled = ScaleImageToFit(image, box.width, box.height);
    return scaled ? OpaqueDesktopImage(*scaled) : PixelImage{};
}

LongScreenshotStitcher* LongShotStitcherOf(const LongScreenshotJobTarget& target) {
    return target.state ? target.state->stitcher.get() : nullptr;
}

// Runs a job body on a fresh record. A failure is logged and answered by a bare record of the same
// kind and capture with `failed` set, so that the frame never waits for an answer that cannot come.
template <typename Body>
std::unique_ptr<LongScreenshotResult> AnswerLongShotJob(LongScreenshotResultKind kind, int captureNumber,
                                                        const char* job, Body&& body) {
    try {
        auto result = NewLongShotRecord(kind, captureNumber);
        body(*result);
        return result;
    } catch (const std::exception& e) {
        LogFormat("[LongScreenshot] {} job failed: {}", job, e.what());
    } catch (...) {
        LogFormat("[LongScreenshot] {} job failed", job);
    }
    auto failed = NewLongShotRecord(kind, captureNumber);
    failed->failed = true;
    return failed;
}

// Queues a job that hands its record to the target's answer.
template <typename Job>
bool PostLongShotAnswer(IoWorker& worker, LongScreenshotAnswer answer, Job&& job) {
    if (!worker.IsRunning())
        return false;
    worker.Post([answer = std::move(answer), job = std::forward<Job>(job)]() mutable {
        try {
            DeliverLongScreenshotResult(answer, job());
        } catch (...) {
            Log("[LongScreenshot] a result could not be delivered");
        }
    });
    return true;
}

}  // namespace

std::shared_ptr<IoWorker> StartLongScreenshotWorker() {
    auto worker = std::make_shared<IoWorker>(std::string("Long") + "Screenshot" + "Worker");
    if (!worker->Start())
        return nullptr;
    return worker;
}

void StopLongScreenshotWorker(IoWorker& worker) {
    worker.Stop();
}

bool IsLongScreenshotWorkerRunning(const IoWorker& worker) {
    return worker.IsRunning();
}

std::unique_ptr<LongScreenshotResult> RunStartJob(const LongScreenshotJobTarget& target,
                                                  const Utils::ImageBuffer& image, PreviewBox box) {
    return AnswerLongShotJob(LongScreenshotResultKind::Started, target.captureNumber, "start",
                             [&](LongScreenshotResult& result) {
                                 if (!target.state)
                                     throw std::invalid_argument("no worker state");
                                 target.state->preview = LongScreenshotPreview();
                                 // The stitcher before goes first: its memory is then there for the new one.
                                 target.state->stitcher.reset();
                                 target.state->stitcher = std::make_unique<LongScreenshotStitcher>(image);
                                 result.ok = true;
                                 result.height = image.height;
                                 result.preview = LongShotPreview(image, box);
                             });
}

std::unique_ptr<LongScreenshotResult> RunFrameJob(const LongScreenshotJobTarget& target,
                                                  const Utils::ImageBuffer& frame, PreviewBox box) {
    return AnswerLongShotJob(LongScreenshotResultKind::Frame, target.captureNumber, "frame",
                             [&](LongScreenshotResult& result) {
                                 LongScreenshotStitcher* stitcher = LongShotStitcherOf(target);
                                 if (stitcher == nullptr)
                                     return;
                                 const StitchResult code = stitcher->AddFrame(frame);
                                 result.ok = code != StitchResult::Rejected;
                                 result.noNewRows = code == StitchResult::NoNewRows;
                                 result.undrawn = code == StitchResult::Undrawn;
                                 result.endReached = code == StitchResult::EndReached;
                                 result.rowsAppended = stitcher->RowsAppended();
                                 result.full = stitcher->IsFull();
                                 if (result.ok)
                                     result.height = stitcher->Image().height;
                                 if (code != StitchResult::Appended)
                                     return;
                                 // Only the rows this frame wrote are read again for the preview.
                                 const Utils::ImageBuffer* preview =
                                     target.state->preview.Update(stitcher->Image(), stitcher->FirstChangedRow(), box);
                                 if (preview != nullptr)
                                     result.preview = OpaqueDesktopImage(*preview);
                             });
}

std::unique_ptr<LongScreenshotResult> RunFinalJob(const LongScreenshotJobTarget& target, PreviewBox box,
                                                  bool finishedByUser, bool reachedBottom) {
    return AnswerLongShotJob(LongScreenshotResultKind::Final, target.captureNumber, "final",
                             [&](LongScreenshotResult& result) {
                                 result.ok = finishedByUser;
                                 result.endReached = reachedBottom;
                                 if (const LongScreenshotStitcher* stitcher = LongShotStitcherOf(target)) {
                                     result.height = stitcher->Image().height;
                                     result.preview = LongShotPreview(stitcher->Image(), box);
                                 }
                             });
}

Utils::ImageBuffer FrameRows(const PixelImage& image) {
    if (!image.IsValid())
        return {};
    Utils::ImageBuffer rows;
    rows.width = image.width;
    rows.height = image.height;
    rows.stride = image.width * 4;
    std::vector<std::uint32_t> straight(image.pixels.size());
    WriteStraightWords(image.pixels.data(), image.pixels.size(), straight.data());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(straight.data());
    rows.pixels.assign(bytes, bytes + straight.size() * 4);
    return rows;
}

std::unique_ptr<LongScreenshotResult> RunExportJob(const LongScreenshotJobTarget& target, bool forEditor,
                                                   std::wstring fileName) {
    auto result = NewLongShotRecord(forEditor ? LongScreenshotResultKind::Editor : LongScreenshotResultKind::Save,
                                    target.captureNumber);
    result->fileName = std::move(fileName);
    try {
        // The stitched rows as the image both the save dialog and the editor take.
        if (const LongScreenshotStitcher* stitcher = LongShotStitcherOf(target))
            result->image = OpaqueDesktopImage(stitcher->Image());
        result->ok = result->image.IsValid();
    } catch (const std::exception& e) {
        LogFormat("[LongScreenshot] image preparation failed: {}", e.what());
        result->ok = false;
        result->image = {};
    } catch (...) {
        Log("[LongScreenshot] image preparation failed");
        result->ok = false;
        result->image = {};
    }
    return result;
}

bool DeliverLongScreenshotResult(const LongScreenshotAnswer& answer, std::unique_ptr<LongScreenshotResult> result) {
    return result && answer && answer(std::move(*result));
}

bool PostLongScreenshotStart(IoWorker& worker, const LongScreenshotJobTarget& target, Utils::ImageBuffer image,
                             PreviewBox box) {
    return PostLongShotAnswer(worker, target.answer,
                              [target, image = std::move(image), box] { return RunStartJob(target, image, box); });
}

bool PostLongScreenshotFrame(IoWorker& worker, const LongScreenshotJobTarget& target, Utils::ImageBuffer frame,
                             PreviewBox box) {
    return PostLongShotAnswer(worker, target.answer, [target, frame = std::move(frame), box]() mutable {
        std::unique_ptr<LongScreenshotResult> result = RunFrameJob(target, frame, box);
        result->frame = std::move(frame);
        return result;
    });
}

bool PostLongScreenshotFinal(IoWorker& worker, const LongScreenshotJobTarget& target, PreviewBox box,
                             bool finishedByUser, bool reachedBottom) {
    return PostLongShotAnswer(worker, target.answer, [target, box, finishedByUser, reachedBottom] {
        return RunFinalJob(target, box, finishedByUser, reachedBottom);
    });
}

bool PostLongScreenshotExport(IoWorker& worker, const LongScreenshotJobTarget& target, bool forEditor,
                              std::wstring fileName) {
    return PostLongShotAnswer(worker, target.answer, [target, forEditor, fileName = std::move(fileName)]() mutable {
        return RunExportJob(target, forEditor, std::move(fileName));
    });
}

bool PostLongScreenshotReset(IoWorker& worker, std::shared_ptr<LongScreenshotWorkerState> state) {
    if (!worker.IsRunning() || !state)
        return false;
    worker.Post([state = std::move(state)] {
        state->stitcher.reset();
        ReleaseKeptStitchMemory();
        state->preview = LongScreenshotPreview();
    });
    return true;
}

}  // namespace quorv
