#pragma once
// The toolkit application of the program's windows: it makes their context menus (one open at a time across
// them) and shares its frame requests, animations and clipboard with every window the popup holders make.
// The program owns one and hands it to every holder; a test or a tool program makes its own. The toolkit's
// application is made, installed and started at the first window's creation, not before. Its windows go
// before it. UI thread.

#include <memory>
#include <mutex>
#include <thread>

namespace lumo {
class Application;
struct WindowOptions;
}  // namespace lumo

namespace quorv {

class ToolkitApplication {
public:
    ToolkitApplication();
    ~ToolkitApplication();
    ToolkitApplication(const ToolkitApplication&) = delete;
    ToolkitApplication& operator=(const ToolkitApplication&) = delete;

    // The first thing every window creation does: the first call makes the application and installs the
    // platform application and the system clipboard in it; every call starts the toolkit (once started, it
    // stays). Throws std::runtime_error ("LUMO initialization failed") when it cannot start.
    void Require();
    // After Require: makes a window of these options share the application's frames, animations and
    // clipboard.
    void ShareFrames(lumo::WindowOptions& options);

    // The application; null before the first Require.
    lumo::Application* Application() const { return application_.get(); }

private:
    std::unique_ptr<lumo::Application> application_;
    std::once_flag installed_;
    // Compiles the GPU presenter's shaders while the program starts, so that no first show waits for them.
    std::thread shaderPreparation_;
};

}  // namespace quorv
