#pragma once
// The settings dialog Form2 on Qt Widgets: the controls at their places, their
// notifications relayed to Form2Logic in the order the controls raise them.

#include <QDialog>
#include <QPoint>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "dialog/logic/form2_logic.h"
#include "dialog/logic/form2_view.h"
#include "dialog/widgets/form2_layout.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollBar;

namespace zuna {

struct Form1;

class Form2 final : public QDialog {
public:
    // One dialog per opening: it deletes itself once closed.
    explicit Form2(Form1& f, QWidget* parent = nullptr);
    ~Form2() override;

    // Form_Load: fills the fields, shows the dialog and focuses the hour.
    void load() { logic_->Form_Load(); }
    Form2Logic& logic() { return *logic_; }
    // False once the dialog has closed (it is then waiting to be deleted).
    bool isOpen() const { return !closed_; }
    // Gives a box the keyboard focus, with its GotFocus handler.
    void focusBox(TextBox b);
    // Shows the open dialog again in its normal state, raised and active, also when the
    // window manager has minimised it.
    void bringBack();
    // Stacks the shown dialog over the mascot's window again, a keep-above mascot that has just
    // come out on top of it; neither moves nor activates either.
    void raiseOver(WinId mascot);

    // The usage examples, the link and the version picture: handlers that the dialog's owner
    // installs; a click on a control without one does nothing.
    std::function<void(int index)> Cmd_EX_Click;
    std::function<void()> Lab_URL_Click;
    std::function<void()> Img_HAN_Click;
    std::function<void()> Img_HAN_MouseMove;
    QLabel* labURL() const { return labUrl_; }
    QLabel* imgHAN() const { return imgHan_; }

    // Esc is the same as "ｷｬﾝｾﾙ".
    void reject() override;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    class View;
    friend class View;

    using Made = std::array<QWidget*, kForm2ControlCount>;  // the controls, row by row

    void build();
    void dress(const Made& made, const QFont& font);
    void keep(const Made& made, const QFont& font);
    QWidget* make(const Form2Control& c, QWidget* parent);
    void clicked(Click click, int index);
    void relayControls();
    QRect twips(const Twips& r) const;
    void relayText(int i, const QString& text);
    void setBoxText(int i, const QString& text);
    void askForPlainFrame();

    Form1& f_;
    std::unique_ptr<View> view_;
    std::unique_ptr<Form2Logic> logic_;
    std::array<QLineEdit*, kTextBoxCount> edits_{};
    std::array<std::string, kTextBoxCount> relayed_;  // each box's text as last relayed
    std::array<bool, kTextBoxCount> typedAgain_{};    // the change under way was typed
    std::array<QLabel*, kCaptionCount> captions_{};
    QScrollBar* vscroll_ = nullptr;
    QCheckBox* chkTop_ = nullptr;
    QLabel* labUrl_ = nullptr;
    QLabel* imgHan_ = nullptr;
    QPoint asked_;          // the place the dialog asked for, its frame's top-left corner
    bool placing_ = false;  // shown, not yet seen where the window manager placed it
    bool closed_ = false;
    bool focusRelayed_ = false;
    int typing_ = -1;  // the box whose typed change is being judged, -1 for none
};

}  // namespace zuna
