#pragma once
// The mascot window Form1 on Qt: a frameless top-level window that emulates a Windows-style
// outer window, with the picture child Pic at (BDR_W, BDR_W + CAP_H) inside it.

#include <QImage>
#include <QWidget>

#include <functional>
#include <vector>

#include "platform/platform.h"
#include "platform/qt/animation.h"

namespace zuna::qt {

class PicWidget;

// Mouse events of Pic, in the program's terms (Button 1 left, 2 right, 4 middle).
struct PicEvents {
    std::function<void(int16_t button, int16_t shift, float x, float y)> down, move, up;
    std::function<void()> dblClick;
    std::function<void()> closing;  // the closing procedure, before the window goes
};

class MascotWidget final : public QWidget, public MascotWindow {
public:
    MascotWidget();
    ~MascotWidget() override;

    // Where Pic sits inside the window: the emulated frame and caption.
    void setPictureOffset(int x, int y);
    void setEvents(PicEvents events);

    // MascotWindow
    void setCaption(const std::string& text) override;
    std::string caption() const override;
    float left() const override;
    float top() const override;
    float width() const override;
    float height() const override;
    void move(float left, float top) override;
    void resize(float width, float height) override;
    void setVisible(bool on) override;
    bool isVisible() const override;
    void minimize() override;
    void showNormal() override;
    bool isMinimized() const override;
    void setTopmost(bool on) override;
    void setRegion(const POINT* points, int count) override;
    void closeWindow() override;
    WinId handle() const override;
    bool loadPicture(const std::string& path) override;
    PixelView pixels() const override;
    void setFramesWanted(bool on) override;
    FrameSource* laterFrames() override;
    void startAnimation(const std::vector<int>& delaysMs, int loopCount) override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void showFrame(const ShownFrame& frame);
    int tppx() const;
    int tppy() const;

    PicWidget* pic_;
    PicEvents events_;
    std::string caption_;
    bool closing_ = false;
    bool framesWanted_ = false;
    FrameAnimation animation_;
};

}  // namespace zuna::qt
