#pragma once
// The mascot window Form1 on Qt: a frameless top-level window that emulates a Windows-style
// outer window, with the picture child Pic at (BDR_W, BDR_W + CAP_H) inside it.

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QImage>
#include <QWidget>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "host/qt/animation.h"
#include "state/platform.h"

namespace zuna::qt {

class PicWidget;

// Mouse events of Pic, in the program's terms (Button 1 left, 2 right, 4 middle).
struct PicEvents {
    std::function<void(int16_t button, int16_t shift, float x, float y)> down, move, up;
    std::function<void()> dblClick;
    std::function<void()> closing;  // the closing procedure, before the window goes
};

class MascotWidget final : public QWidget, public MascotWindow, public QAbstractNativeEventFilter {
public:
    MascotWidget();
    ~MascotWidget() override;

    // Where Pic sits inside the window: the emulated frame and caption.
    void setPictureOffset(int x, int y);
    void setEvents(PicEvents events);
    // Runs each time the window is shown (a show, a restore), right behind its map request, and
    // again once the window manager has put it on the screen.
    void setShownHook(std::function<void()> hook);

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

    // Follows the window manager's changes of the minimised state (WM_STATE, _NET_WM_STATE), its
    // moves of the window, and its maps.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void showFrame(const ShownFrame& frame);
    int tppx() const;
    int tppy() const;
    // Puts the window where the program last placed it.
    void keepPlace();
    // After every show: the place, and an empty shape on what may be a new X window.
    void afterShow();
    void applyEmptyShape();
    // The window's shape: a region, or nothing at all for an empty one.
    void applyRegion(const QRegion& region);
    // Before a show: the window's hints ask for the normal state unless it is to be minimised.
    void askNormalAtMap();
    // A configure event of the window: a place the window manager gave it counts as its place.
    void configured(const xcb_configure_notify_event_t* e);
    void mapped();
    // Writes keep-above into the window's state property, for a window manager yet to come.
    void keepAboveForLaterWindowManager(bool on);

    PicWidget* pic_;
    PicEvents events_;
    std::string caption_;
    // Where the window stands, in logical pixels: the program's own record. The toolkit's geometry
    // cannot be trusted across a hide, resize and show (it may come back as 0, 0). Moves the
    // window manager makes while the window is shown are taken into it.
    QPoint place_;
    // Places asked of the shown window whose configure events have not come yet, oldest first,
    // in the X server's device pixels as the events tell them.
    std::deque<QPoint> asked_;
    // The place the last configure event of the shown window reported, in device pixels.
    std::optional<QPoint> reported_;
    // The window's parent, as the last reparent event of the window parentOf_ said.
    uint32_t parent_ = 0, parentOf_ = 0;
    bool everMapped_ = false;
    std::function<void()> shownHook_;
    // The outline has no area: the window's shape is empty (the toolkit's mask cannot say so,
    // an empty mask means none).
    bool emptyShape_ = false;
    // Keep-above changed since the last show: Qt makes a new X window at the next one.
    bool keepAboveChanged_ = false;
    bool closing_ = false;
    bool framesWanted_ = false;
    FrameAnimation animation_;

    // The minimised state as the window manager last set it on the window minimizedOf_: read
    // once for each X window and again only when the window manager changes either property,
    // since the motion tick asks ten times a second.
    void readMinimized(uint32_t window) const;
    xcb_connection_t* x_ = nullptr;  // Qt's connection, looked up once (the lookup is not cheap)
    uint32_t wmState_ = 0, netWmState_ = 0, netWmStateHidden_ = 0;
    mutable uint32_t minimizedOf_ = 0;
    mutable bool minimized_ = false;
};

}  // namespace zuna::qt
