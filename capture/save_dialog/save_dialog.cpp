#include "capture/save_dialog/save_dialog.h"

#include <exception>
#include <utility>

#include "app/util/debug_log.h"
#include "app/util/json_file.h"
#include "app/util/text_conversion.h"
#include "capture/image/image_codecs.h"

namespace quorv {

struct SaveDialog::Job {
    Producer producer;
    std::wstring defaultFileName;
    std::string category;
    Completion completion;
};

SaveDialog::Environment SaveDialog::SystemEnvironment(ErrorReports& reports, UiPoster& ui, PostJob postToIoPool) {
    Environment environment;
    environment.reports = &reports;
    environment.asker = MakeSystemSavePathAsker();
    environment.postToPool = std::move(postToIoPool);
    environment.postToUi = [&ui](std::function<void()> task) { return ui.PostToUi(std::move(task)); };
    environment.writeFile = [](const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                               std::error_code& error) { return AtomicWriteFile(path, bytes, error); };
    return environment;
}

SaveDialog::SaveDialog(Environment environment)
    : environment_(std::move(environment)), queue_(environment_.postToPool) {
    if (!environment_.encodePng)
        environment_.encodePng = [reports = environment_.reports](const PixelImage& image) {
            return Utils::EncodePng(image, *reports);
        };
}

SaveDialog::~SaveDialog() {
    Stop();
}

bool SaveDialog::SaveImageAsync(PixelImage image, std::wstring defaultFileName, std::string category,
                                Completion completion) {
    auto pixels = std::make_shared<PixelImage>(std::move(image));
    return QueueSave(
        [this, pixels] {
            std::vector<std::uint8_t> png = environment_.encodePng(*pixels);
            *pixels = PixelImage{};
            return png;
        },
        std::move(defaultFileName), std::move(category), std::move(completion));
}

bool SaveDialog::SavePngAsync(std::vector<std::uint8_t> png, std::wstring defaultFileName, std::string category,
                              Completion completion) {
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::move(png));
    return QueueSave([bytes] { return std::exchange(*bytes, {}); }, std::move(defaultFileName), std::move(category),
                     std::move(completion));
}

bool SaveDialog::QueueSave(Producer producer, std::wstring defaultFileName, std::string category,
                           Completion completion) {
    auto job =
        std::make_shared<Job>(Job{std::move(producer), std::move(defaultFileName), std::move(category), completion});
    return queue_.Enqueue([this, job] { Run(*job); },
                          [this, completion = std::move(completion)] { NotifyCompletion(completion, Result::Failed); });
}

void SaveDialog::Stop() {
    queue_.Stop();
    if (environment_.asker)
        environment_.asker->CloseOpenDialog();
}

bool SaveDialog::IsStopped() const {
    return queue_.IsStopped();
}

void SaveDialog::NotifyCompletion(Completion completion, Result result) const {
    if (!completion || !environment_.postToUi)
        return;
    environment_.postToUi([completion = std::move(completion), result] { completion(result); });
}

void SaveDialog::Run(Job& job) {
    Result result = Result::Failed;
    try {
        std::vector<std::uint8_t> bytes = job.producer ? job.producer() : std::vector<std::uint8_t>{};
        if (bytes.empty()) {
            LogFormat("[SaveDialog] {}: nothing to save (the image could not be encoded)", job.category);
        } else if (!IsStopped() && environment_.asker) {
            const SavePathChoice choice =
                environment_.asker->Ask(job.defaultFileName, job.category, [this] { return IsStopped(); });
            if (choice.kind == SavePathChoice::Kind::Cancelled) {
                result = Result::Cancelled;
            } else if (choice.kind == SavePathChoice::Kind::Chosen) {
                std::error_code error;
                if (environment_.writeFile(choice.path, bytes, error)) {
                    LogFormat("[SaveDialog] {}: saved {}", job.category, WideToUtf8(choice.path.wstring()));
                    result = Result::Saved;
                } else {
                    LogFormat("[SaveDialog] {}: cannot write {}: {}", job.category, WideToUtf8(choice.path.wstring()),
                              error.message());
                }
            }
        }
    } catch (const std::exception& e) {
        LogFormat("[SaveDialog] {}: save failed: {}", job.category, e.what());
    } catch (...) {
        LogFormat("[SaveDialog] {}: save failed", job.category);
    }
    job.producer = nullptr;
    NotifyCompletion(std::move(job.completion), result);
}

}  // namespace quorv
