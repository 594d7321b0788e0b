#pragma once
// The program's asynchronous "Save As" for images. A feature hands over pixels or PNG bytes, a
// suggested file name, a category tag for the log and a completion, and returns at once. The
// dialogs run on the two-thread I/O pool strictly one at a time; the chosen file is written there
// and the outcome comes back on the UI thread. Start-up owns the one service and hands it to the
// tools that save (it lives to the end of the process: pool threads may still finish a job then).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/runtime/ui_poster.h"
#include "app/runtime/workers.h"
#include "app/telemetry/error_reports.h"
#include "app/util/serial_task_queue.h"
#include "capture/image/image_buffer.h"

namespace quorv {

// What the user answered when asked where to save.
struct SavePathChoice {
    enum class Kind { Chosen, Cancelled, Failed };
    Kind kind = Kind::Failed;
    std::filesystem::path path;  // set when Chosen
};

// Asks the user for the file to write: the system's save dialog, or a fake in tests.
class SavePathAsker {
public:
    virtual ~SavePathAsker() = default;
    // On a pool thread; `stopped` tells whether the save service is shutting down (an open dialog
    // then closes and the answer is Cancelled).
    virtual SavePathChoice Ask(const std::wstring& defaultFileName, const std::string& category,
                               const std::function<bool()>& stopped) = 0;
    // From the UI thread at shutdown: closes a dialog that is open now.
    virtual void CloseOpenDialog() = 0;
};

// The system's save dialog (a stand-in that always fails where there is none).
std::shared_ptr<SavePathAsker> MakeSystemSavePathAsker();

class SaveDialog {
public:
    enum class Result : int { Saved = 0, Cancelled = 1, Failed = 2 };
    using Completion = std::function<void(Result)>;
    using Producer = std::function<std::vector<std::uint8_t>()>;

    struct Environment {
        std::shared_ptr<SavePathAsker> asker;
        // Hands a job to a pool thread (the I/O pool); false when refused.
        PostJob postToPool;
        // Hands a task to the UI thread; false when refused.
        std::function<bool(std::function<void()>)> postToUi;
        std::function<bool(const std::filesystem::path&, const std::vector<std::uint8_t>&, std::error_code&)> writeFile;
        // Where a failed encoding is recorded (it outlives the dialog's jobs).
        ErrorReports* reports = &NoErrorReports();
        // The PNG encoder of the pixel saves, called once per save on the dialog's thread (empty:
        // Utils::EncodePng, recording into `reports`).
        std::function<std::vector<std::uint8_t>(const PixelImage&)> encodePng;
    };
    // The system dialog, the I/O pool `postToIoPool` hands to, the UI thread `ui` reaches, AtomicWriteFile and
    // the reports given.
    static Environment SystemEnvironment(ErrorReports& reports, UiPoster& ui, PostJob postToIoPool);

    explicit SaveDialog(Environment environment);
    ~SaveDialog();
    SaveDialog(const SaveDialog&) = delete;
    SaveDialog& operator=(const SaveDialog&) = delete;

    // The image is encoded as an opaque PNG on the dialog's thread, once. False (the completion is
    // never called) once the service has been stopped.
    bool SaveImageAsync(PixelImage image, std::wstring defaultFileName, std::string category, Completion completion);
    bool SavePngAsync(std::vector<std::uint8_t> png, std::wstring defaultFileName, std::string category,
                      Completion completion);
    // The bytes are made by the producer on the dialog's thread.
    bool QueueSave(Producer producer, std::wstring defaultFileName, std::string category, Completion completion);
    // Stops the queue (waiting saves complete Failed) and closes an open dialog (its save
    // completes Cancelled). Later saves are refused.
    void Stop();
    bool IsStopped() const;

    // Posts the completion with the result to the UI thread; nothing for an empty completion, and
    // a task that cannot be posted is dropped.
    void NotifyCompletion(Completion completion, Result result) const;

private:
    struct Job;
    void Run(Job& job);

    Environment environment_;
    SerialTaskQueue queue_;
};

}  // namespace quorv
