#include "actions/schedule/schedule_manager.h"

#include <exception>
#include <mutex>
#include <utility>

#include <asio/post.hpp>

#include "actions/schedule/schedule_state.h"
#include "app/runtime/workers.h"
#include "app/util/debug_log.h"

namespace quorv {
namespace {

constexpr const char* kWorkerName = "Schedule";

}  // namespace

class ScheduleManager::Core : public std::enable_shared_from_this<Core> {
public:
    explicit Core(Options options) : options_(std::move(options)) {}

    void Start() {
        std::lock_guard<std::mutex> hold(mutex_);
        StartLocked();
    }

    // Starts when needed, then posts the job built from the worker's state while the worker runs.
    // The job factory runs under the lock; the job itself runs on the worker.
    template <typename MakeJob>
    void StartAndPost(MakeJob&& makeJob) {
        std::lock_guard<std::mutex> hold(mutex_);
        StartLocked();
        if (!running_)
            return;
        try {
            asio::post(running_->worker.Context(), makeJob(running_->state));
        } catch (const std::exception& e) {
            LogFormat("[Schedule] a request could not be posted: {}", e.what());
        } catch (...) {
            Log("[Schedule] a request could not be posted");
        }
    }

    void Shutdown() {
        std::unique_lock<std::mutex> hold(mutex_);
        if (shuttingDown_)
            return;
        if (running_ && running_->worker.Context().get_executor().running_in_this_thread()) {
            // The worker cannot join itself: finish the shutdown from the pool.
            hold.unlock();
            const PostJob& post = options_.postToIoPool;
            if (!post || !post([self = shared_from_this()] { self->Shutdown(); })) {
                Log("[Schedule] shutdown could not be handed to the I/O pool");
            }
            return;
        }
        shuttingDown_ = true;
        std::unique_ptr<Running> running = std::move(running_);
        hold.unlock();
        if (!running)
            return;
        try {
            asio::post(running->worker.Context(), [state = running->state] { state->Stop(); });
        } catch (...) {
            Log("[Schedule] the final task could not be posted");
        }
        running->worker.Stop();
        running->state.reset();
    }

    nlohmann::json CurrentConfig() const { return options_.config ? options_.config() : nlohmann::json(); }

private:
    struct Running {
        IoWorker worker{kWorkerName};
        std::shared_ptr<ScheduleState> state;
    };

    void StartLocked() {
        if (shuttingDown_ || running_)
            return;
        auto running = std::make_unique<Running>();
        if (!running->worker.Start())
            return;
        try {
            running->state =
                std::make_shared<ScheduleState>(options_.timers(running->worker.Context()), options_.clock);
            asio::post(running->worker.Context(),
                       [state = running->state, config = CurrentConfig()] { state->Begin(config); });
        } catch (const std::exception& e) {
            LogFormat("[Schedule] could not start: {}", e.what());
            running->worker.Stop();
            return;
        } catch (...) {
            Log("[Schedule] could not start");
            running->worker.Stop();
            return;
        }
        running_ = std::move(running);
    }

    Options options_;
    std::mutex mutex_;
    std::unique_ptr<Running> running_;
    bool shuttingDown_ = false;
};

ScheduleManager::ScheduleManager(Options options) : core_(std::make_shared<Core>(std::move(options))) {}

ScheduleManager::~ScheduleManager() {
    core_->Shutdown();
}

void ScheduleManager::Start() {
    core_->Start();
}

void ScheduleManager::Reload() {
    core_->StartAndPost([this](const std::shared_ptr<ScheduleState>& state) {
        return [state, config = core_->CurrentConfig()] { state->Rebuild(config); };
    });
}

void ScheduleManager::SetTaskRunner(TaskRunner runner) {
    core_->StartAndPost([&runner](const std::shared_ptr<ScheduleState>& state) {
        return [state, runner = std::move(runner)]() mutable { state->SetRunner(std::move(runner)); };
    });
}

void ScheduleManager::QueryRuntime(RuntimeCallback callback) {
    if (!callback)
        return;
    core_->StartAndPost([&callback](const std::shared_ptr<ScheduleState>& state) {
        return [state, callback = std::move(callback)] { callback(state->BuildRuntimeJson()); };
    });
}

void ScheduleManager::MarkTaskDispatched(TaskContext context, RuntimeCallback callback) {
    core_->StartAndPost([&](const std::shared_ptr<ScheduleState>& state) {
        return [state, context = std::move(context), callback = std::move(callback)]() mutable {
            nlohmann::json document = state->RecordDispatch(std::move(context));
            if (callback)
                callback(std::move(document));
        };
    });
}

void ScheduleManager::MarkTaskStarted(std::string id, RuntimeCallback callback) {
    core_->StartAndPost([&](const std::shared_ptr<ScheduleState>& state) {
        return [state, id = std::move(id), callback = std::move(callback)] {
            nlohmann::json document = state->RecordStart(id);
            if (callback)
                callback(std::move(document));
        };
    });
}

void ScheduleManager::CompleteTask(std::string id, bool ok, std::string message, RuntimeCallback callback) {
    core_->StartAndPost([&](const std::shared_ptr<ScheduleState>& state) {
        return [state, id = std::move(id), ok, message = std::move(message), callback = std::move(callback)]() mutable {
            nlohmann::json document = state->RecordCompletion(id, ok, std::move(message));
            if (callback)
                callback(std::move(document));
        };
    });
}

void ScheduleManager::Shutdown() {
    core_->Shutdown();
}

}  // namespace quorv
