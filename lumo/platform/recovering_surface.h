#pragma once
// A window surface that replaces its inner surface when a frame fails: with a fresh GPU surface after one
// failure, with a software surface after two failures in a row. A successful present resets the count.

#include <functional>
#include <memory>

#include "lumo/platform/gpu_support.h"
#include "lumo/platform/surface.h"

namespace lumo {

class RecoveringSurface final : public Surface {
public:
    // Makes a surface of the given pixel size, or null.
    using Factory = std::function<std::unique_ptr<Surface>(int width, int height)>;

    RecoveringSurface(std::unique_ptr<Surface> inner, Factory gpuFactory, Factory softwareFactory);

    bool beginFrame() override;
    bool endFrame() override;
    Canvas* canvas() override;
    bool present() override;
    int width() const override { return width_; }
    int height() const override { return height_; }
    void resize(int width, int height) override;
    bool trimResources() override;
    SurfaceCapabilities capabilities() const override;
    bool supportsPartialRedraw() const override;
    void setPartialRedraw(bool enabled) override;
    void setRedrawRegion(const Rect& pixels) override;
    SurfaceSnapshot snapshot() const override;

    int failureCount() const { return failureCount_; }
    bool lost() const { return lost_; }
    Surface* inner() const { return inner_.get(); }

private:
    void markFailed();

    std::unique_ptr<Surface> inner_;
    Factory gpuFactory_;
    Factory softwareFactory_;
    int width_ = 1;
    int height_ = 1;
    int failureCount_ = 0;
    bool lost_ = false;
    FailureReport noSurface_;  // frames skipped because no factory gave a surface, reported once
};

}  // namespace lumo
