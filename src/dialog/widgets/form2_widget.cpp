#include "dialog/widgets/form2_widget.h"

#include <qdrawutil.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QWindow>
#include <algorithm>

#include "dialog/logic/form2_texts.h"
#include "dialog/widgets/form2_layout.h"
#include "host/qt/x11_window_system.h"
#include "host/x11/program_icon.h"
#include "host/x11/x11.h"
#include "mascot/core/settings.h"
#include "state/form1.h"
#include "state/screen_units.h"

namespace zuna {
namespace {

namespace T = form2_text;

// The dialog's outer size holds the frame and caption that the window manager adds here;
// they are taken as the classic ones the mascot window emulates.
constexpr int kFramePx = kClassicFrameWidth;

QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QColor colourOf(uint32_t rgb) {
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

void setBase(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

void setTextColour(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

QFont sized(const QFont& base, qreal points, bool underline = false) {
    QFont f = base;
    f.setPointSizeF(points);
    f.setUnderline(underline);
    return f;
}

// A frame as the layout means it: an etched border whose top line runs through the middle of
// the caption, the caption on the dialog's face over that line. The style's own group box puts
// the caption above the border and the border lower down, through the rows placed under it.
class Frame final : public QGroupBox {
public:
    Frame(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QFontMetrics fm(font());
        const int line = fm.height() / 2;
        qDrawShadeRect(&p, QRect(0, line, width(), height() - line), palette(), true, 1, 0);
        const int pad = 2;
        const QRect caption(line, 0, fm.horizontalAdvance(title()) + 2 * pad, fm.height());
        p.fillRect(caption, palette().window());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(caption, Qt::AlignCenter | Qt::TextDontClip, title());
    }
};

// A button whose row is barely taller than its font: the style's bevel, the caption centred
// on the whole button rather than inside the style's padding, which would cut it.
class LowButton final : public QPushButton {
public:
    LowButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionButton o;
        initStyleOption(&o);
        const QString caption = o.text;
        o.text.clear();
        p.drawControl(QStyle::CE_PushButton, o);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 QPalette::ButtonText));
        p.drawText(rect(), Qt::AlignCenter | Qt::TextDontClip, caption);
    }
};

// A bare control of a row's kind.
QWidget* newControl(Form2Control::Kind kind, const QString& text, QWidget* parent) {
    using K = Form2Control::Kind;
    switch (kind) {
        case K::Frame:
            return new Frame(text, parent);
        case K::Label: {
            auto* l = new QLabel(text, parent);
            l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return l;
        }
        case K::Picture:
            return new QLabel(parent);
        case K::Edit:
            return new QLineEdit(text, parent);
        case K::Check:
            return new QCheckBox(text, parent);
        case K::Button:
            return new QPushButton(text, parent);
        case K::LowButton:
            return new LowButton(text, parent);
        case K::Scroll:
            return new QScrollBar(Qt::Vertical, parent);
    }
    return nullptr;
}

// The control of a row, made by its name; a wrong name throws, a wrong kind gives null.
template <typename W = QWidget>
W* Row(const std::array<QWidget*, kForm2ControlCount>& made, const char* name) {
    return qobject_cast<W*>(made.at(static_cast<size_t>(RowOf(name))));
}

}  // namespace

// The controls as Form2Logic reaches them.
class Form2::View final : public Form2View {
public:
    explicit View(Form2& w) : w_(w) {}

    std::string text(TextBox b) const override {
        return w_.edits_[IndexOf(b)]->text().toStdString();
    }
    // QLineEdit notifies textChanged only for a text that differs; relayText passes it on.
    void setText(TextBox b, const std::string& t) override {
        w_.setBoxText(IndexOf(b), QString::fromStdString(t));
    }
    void setBackColor(TextBox b, uint32_t rgb) override {
        setBase(w_.edits_[IndexOf(b)], colourOf(rgb));
    }
    void setFocus(TextBox b) override { w_.focusBox(b); }
    void setCaption(Caption c, const std::string& t) override {
        w_.captions_[static_cast<int>(c)]->setText(QString::fromStdString(t));
    }
    void setScrollEnabled(bool on) override { w_.vscroll_->setEnabled(on); }
    void setScrollRange(int min, int max) override { w_.vscroll_->setRange(min, max); }
    void setScrollValue(int v) override { w_.vscroll_->setValue(v); }
    int scrollMin() const override { return w_.vscroll_->minimum(); }
    int scrollMax() const override { return w_.vscroll_->maximum(); }
    // While the thumb is dragged the position runs ahead of the value for a moment.
    int scrollValue() const override { return w_.vscroll_->sliderPosition(); }
    bool topChecked() const override { return w_.chkTop_->isChecked(); }
    void setTopChecked(bool on) override { w_.chkTop_->setChecked(on); }
    float left() const override { return static_cast<float>(w_.pos().x() * w_.f_.TPPX()); }
    float top() const override { return static_cast<float>(w_.pos().y() * w_.f_.TPPY()); }
    void move(float l, float t) override {
        w_.asked_ = QPoint(qRound(l / w_.f_.TPPX()), qRound(t / w_.f_.TPPY()));
        w_.QWidget::move(w_.asked_);
    }
    void showOnTop() override {
        w_.placing_ = !w_.isVisible();
        w_.show();
        w_.askForPlainFrame();
        w_.raise();
        w_.activateWindow();
    }
    void close() override { w_.QWidget::close(); }
    WinId handle() const override { return static_cast<WinId>(w_.winId()); }

private:
    Form2& w_;
};

Form2::Form2(Form1& f, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint),
      f_(f),
      view_(std::make_unique<View>(*this)),
      logic_(std::make_unique<Form2Logic>(f, *view_)) {
    static const bool substituted = [] {
        QFont::insertSubstitution(q(T::kFont), q(T::kFontFallback));
        return true;
    }();
    (void)substituted;
    setObjectName("Form2");
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(q(T::kCaption));
    setWindowIcon(qt::ProgramIcon(ExeFolderSlash(f)));
    build();
}

Form2::~Form2() {
    // The controls go first, while nothing is relayed any more.
    closed_ = true;
    const QObjectList controls = children();
    qDeleteAll(controls);
}

QRect Form2::twips(const Twips& r) const {
    const double x = f_.TPPX(), y = f_.TPPY();
    return QRect(qRound(r.left / x), qRound(r.top / y), qRound(r.width / x), qRound(r.height / y));
}

void Form2::build() {
    const int tx = f_.TPPX(), ty = f_.TPPY();
    // The table's outer height would leave the link and the version picture below the client
    // area; the client area takes the whole outer height so that every control shows.
    setFixedSize(qRound(kForm2Width / tx) - 2 * kFramePx, qRound(kForm2Height / ty));
    QFont font(q(T::kFont));
    font.setPointSizeF(9);
    setFont(font);
    Made made{};
    for (int i = 0; i < kForm2ControlCount; ++i) {
        const Form2Control& c = kForm2Controls[i];
        made[i] = make(c, c.parent ? made[RowOf(c.parent)] : this);
    }
    dress(made, font);
    keep(made, font);
    relayControls();
}

// The looks the rows leave out: small and blue captions, the grey number boxes, the tips.
void Form2::dress(const Made& made, const QFont& font) {
    const QFont small = sized(font, 7.8);
    for (const char* name : {"Label3", "Command1", "Label6_0", "Label6_1"})
        Row(made, name)->setFont(small);
    for (const char* name : {"Label6_0", "Label6_1"})
        Row<QLabel>(made, name)->setAlignment(Qt::AlignRight | Qt::AlignTop);
    setTextColour(Row(made, "Label3"), QColor(0, 0, 255));
    for (int i = 0; i < kTextBoxCount; ++i)
        if (BoxAt(i) != TextBox::Text2_0) setBase(edits_[i], QColor(192, 192, 192));
    QLineEdit* hour = edits_[IndexOf(TextBox::Text1_0)];
    setTextColour(hour, Qt::black);
    hour->setToolTip(q(T::kTipHour));
}

// The controls the dialog holds on to, made ready: the check box, the scroll bar, the picture
// and the link.
void Form2::keep(const Made& made, const QFont& font) {
    chkTop_ = Row<QCheckBox>(made, "Chk_TOP");
    // The row is lower than the style's indicator: grown about its middle, so that the
    // indicator shows whole where the row stands.
    QRect topRow = chkTop_->geometry();
    const int grow = std::max(0, chkTop_->sizeHint().height() - topRow.height());
    topRow.adjust(0, -grow / 2, 0, grow - grow / 2);
    chkTop_->setGeometry(topRow);
    chkTop_->setToolTip(q(T::kTipTop));

    vscroll_ = Row<QScrollBar>(made, "VScroll1");
    vscroll_->setRange(0, 32767);
    vscroll_->setSingleStep(1);
    vscroll_->setPageStep(10);
    vscroll_->setEnabled(false);

    imgHan_ = Row<QLabel>(made, "Img_HAN");
    imgHan_->setMouseTracking(true);
    imgHan_->installEventFilter(this);
    labUrl_ = Row<QLabel>(made, "Lab_URL");
    labUrl_->setFont(sized(font, 7.2, true));
    labUrl_->setAutoFillBackground(true);
    setTextColour(labUrl_, QColor(0, 0, 255));
    labUrl_->setCursor(Qt::PointingHandCursor);
    labUrl_->installEventFilter(this);
}

// One row made: the control at its place, reached through its box or caption, a button
// relaying its click.
QWidget* Form2::make(const Form2Control& c, QWidget* parent) {
    QWidget* w = newControl(c.kind, q(c.text ? c.text : ""), parent);
    w->setObjectName(c.name);
    w->setGeometry(twips(c.at));
    if (c.box >= 0) {
        edits_[c.box] = static_cast<QLineEdit*>(w);
        relayed_[c.box] = c.text;
    }
    if (c.caption >= 0) captions_[c.caption] = static_cast<QLabel*>(w);
    if (auto* p = qobject_cast<QPushButton*>(w)) {
        p->setAutoDefault(false);
        connect(p, &QPushButton::clicked, this,
                [this, click = c.click, i = c.index] { clicked(click, i); });
    }
    return w;
}

void Form2::clicked(Click click, int index) {
    if (closed_) return;
    switch (click) {
        case Click::None:
            break;
        case Click::Command1:
            logic_->Command1_Click();
            break;
        case Click::Command2:
            logic_->Command2_Click(index);
            break;
        case Click::CmdEx:
            if (Cmd_EX_Click) Cmd_EX_Click(index);
            break;
    }
}

// The boxes' and the scroll bar's notifications, relayed to the logic.
void Form2::relayControls() {
    for (int i = 0; i < kTextBoxCount; ++i) {
        edits_[i]->installEventFilter(this);
        // A key typed always comes to the box as a change, even one that leaves the text as it
        // was ("0" typed over a selected "0"): Qt says so just before the change itself.
        connect(edits_[i], &QLineEdit::textEdited, this, [this, i] { typedAgain_[i] = true; });
        connect(edits_[i], &QLineEdit::textChanged, this,
                [this, i](const QString& t) { relayText(i, t); });
    }
    connect(vscroll_, &QScrollBar::valueChanged, this, [this] {
        if (!closed_) logic_->VScroll1_Change();
    });
    connect(vscroll_, &QScrollBar::sliderMoved, this, [this] {
        if (!closed_) logic_->VScroll1_Scroll();
    });
}

// Qt may notify a text that did not change (a set of the text it holds, a nested rewrite
// that came back to it); only a real change reaches the handler, and what the user typed,
// which is judged again even where it typed the same text.
void Form2::relayText(int i, const QString& text) {
    if (closed_) return;
    std::string t = text.toStdString();
    const bool typed = typedAgain_[i];
    typedAgain_[i] = false;
    if (t == relayed_[i] && !typed) return;
    relayed_[i] = std::move(t);
    // The user's own edit leaves the box modified; a text the program set does not.
    const int outer = typing_;
    typing_ = edits_[i]->isModified() ? i : -1;
    logic_->Change(BoxAt(i));
    typing_ = outer;
}

// The canonical rewrite ("1" becomes "1.0") must not swallow what is being typed: when the new
// text goes on from the typed one, the caret stays after the typed part and the added tail is
// selected, so that the next key replaces it.
void Form2::setBoxText(int i, const QString& text) {
    QLineEdit* e = edits_[i];
    const QString typed = e->text();
    const bool extends = typing_ == i && text.size() > typed.size() && text.startsWith(typed) &&
                         e->cursorPosition() == typed.size();
    e->setText(text);
    if (extends && e->text() == text)
        e->setSelection(static_cast<int>(text.size()),
                        static_cast<int>(typed.size() - text.size()));
}

void Form2::reject() {
    if (!closed_) logic_->Command2_Click(1);
}

// The frame the dialog asks for: title and border, moving only. Qt names resizing among the
// allowed functions and no decorations at all; window managers that honour the hints then
// draw no minimise, maximise or close button (openbox draws them whatever the hints say).
void Form2::askForPlainFrame() {
    xcb_connection_t* c = qt::xConnection();
    QWindow* w = windowHandle();
    if (!c || !w) return;
    enum : uint32_t { kFunctions = 1, kDecorations = 2, kMove = 4, kBorder = 2, kTitle = 8 };
    const uint32_t hints[5] = {kFunctions | kDecorations, kMove, kBorder | kTitle, 0, 0};
    const xcb_atom_t motif = qt::atom("_MOTIF_WM_HINTS");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(w->winId()), motif,
                        motif, 32, 5, hints);
    xcb_flush(c);
}

void Form2::showEvent(QShowEvent* e) {
    askForPlainFrame();
    QDialog::showEvent(e);
}

// The window manager has placed the window by the time it first shows it (the place comes
// before the exposure). A manager that put it elsewhere than asked (xfwm4 centres a dialog that
// asks for the screen's corner, whatever the position hints say) moves it on a request of
// the window's own, as for any move after the start.
bool Form2::event(QEvent* e) {
    if (placing_ && e->type() == QEvent::Paint && !closed_) {
        placing_ = false;
        if (pos() != asked_)
            QMetaObject::invokeMethod(
                this, [this] { QWidget::move(asked_); }, Qt::QueuedConnection);
    }
    return QDialog::event(e);
}

void Form2::bringBack() {
    if (closed_) return;
    // A window manager may minimise the dialog from its own frame. Qt maps the window again
    // only when it leaves a state it knows as minimised, so that state is set first when the
    // X server says the window is iconic.
    const QWindow* w = windowHandle();
    if (w && qt::xConnection()) {
        const auto state = qt::propertyLongs(static_cast<xcb_window_t>(w->winId()),
                                             qt::atom("WM_STATE"), qt::atom("WM_STATE"));
        if (!state.empty() && state[0] == 3 && !(windowState() & Qt::WindowMinimized))
            setWindowState(windowState() | Qt::WindowMinimized);
    }
    showNormal();
    raise();
    activateWindow();
}

void Form2::raiseOver(WinId mascot) {
    const QWindow* w = windowHandle();
    if (closed_ || !w || !isVisible() || isMinimized()) return;
    const auto dialog = static_cast<xcb_window_t>(w->winId());
    // The mascot right below the dialog, as a pager asks: window managers restack for a pager
    // whichever window has the keyboard, and fluxbox restacks a window only below another of
    // its layer. A window manager without such requests raises the dialog.
    if (!qt::restackAsPager(static_cast<xcb_window_t>(mascot), dialog, XCB_STACK_MODE_BELOW))
        qt::raiseWindow(dialog);
}

void Form2::focusBox(TextBox b) {
    if (closed_) return;
    focusRelayed_ = false;
    edits_[IndexOf(b)]->setFocus(Qt::OtherFocusReason);
    // A window that is not active yet takes the focus without a focus event.
    if (!focusRelayed_) logic_->GotFocus(b);
}

bool Form2::eventFilter(QObject* watched, QEvent* e) {
    if (closed_) return QDialog::eventFilter(watched, e);
    if (e->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        // Coming back to the window or out of a popup is no new focus for a box.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (int i = 0; i < kTextBoxCount; ++i)
                if (watched == edits_[i]) {
                    focusRelayed_ = true;
                    logic_->GotFocus(BoxAt(i));
                }
        }
    } else if (e->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        if (watched == labUrl_ && Lab_URL_Click) Lab_URL_Click();
        if (watched == imgHan_ && Img_HAN_Click) Img_HAN_Click();
    } else if (e->type() == QEvent::MouseMove && watched == imgHan_ && Img_HAN_MouseMove) {
        Img_HAN_MouseMove();
    }
    return QDialog::eventFilter(watched, e);
}

void Form2::closeEvent(QCloseEvent* e) {
    if (!closed_) {
        logic_->Form_QueryUnload();
        closed_ = true;
    }
    e->accept();
}

}  // namespace zuna
