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

QRect Form2::twips(int left, int top, int width, int height) const {
    const double x = f_.TPPX(), y = f_.TPPY();
    return QRect(qRound(left / x), qRound(top / y), qRound(width / x), qRound(height / y));
}

void Form2::build() {
    const int tx = f_.TPPX(), ty = f_.TPPY();
    // The table's outer height would leave the link and the version picture below the client
    // area; the client area takes the whole outer height so that every control shows.
    setFixedSize(qRound(kForm2Width / tx) - 2 * kFramePx, qRound(kForm2Height / ty));
    QFont font(q(T::kFont));
    font.setPointSizeF(9);
    setFont(font);
    const QFont small = sized(font, 7.8);

    auto label = [this](QWidget* parent, const char* name, const char* text, QRect r) {
        auto* l = new QLabel(q(text), parent);
        l->setObjectName(name);
        l->setGeometry(r);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return l;
    };
    auto frame = [](QWidget* parent, const char* name, const char* title, QRect r) {
        auto* g = new Frame(q(title), parent);
        g->setObjectName(name);
        g->setGeometry(r);
        return g;
    };
    const QColor grey(192, 192, 192);
    auto edit = [&](QWidget* parent, TextBox b, const char* name, const char* text, QRect r) {
        auto* e = new QLineEdit(q(text), parent);
        e->setObjectName(name);
        e->setGeometry(r);
        if (b != TextBox::Text2_0) setBase(e, grey);
        edits_[IndexOf(b)] = e;
        relayed_[IndexOf(b)] = text;
        return e;
    };
    auto button = [](QWidget* parent, const char* name, const char* text, QRect r) {
        auto* p = new QPushButton(q(text), parent);
        p->setObjectName(name);
        p->setGeometry(r);
        p->setAutoDefault(false);
        return p;
    };
    auto caption = [this](Caption c, QLabel* l) { captions_[static_cast<int>(c)] = l; };

    // Frames and sentence labels lie below the boxes laid over them: made first.
    frame(this, "Frame2", T::kFrame2, twips(60, 36, 4215, 1680));
    caption(Caption::Label4_0,
            label(this, "Label4_0", T::kSections[0], twips(144, 216, 2076, 192)));
    label(this, "Label2_0", T::kLabel2_0, twips(948, 504, 3072, 192));
    caption(Caption::Label4_1,
            label(this, "Label4_1", T::kSections[1], twips(144, 828, 1956, 192)));
    label(this, "Label2_1", T::kLabel2_1, twips(480, 1044, 3912, 192));
    caption(Caption::Label4_2,
            label(this, "Label4_2", T::kSections[2], twips(72, 1764, 1596, 192)));
    label(this, "Label1_0", T::kLabel1_0, twips(288, 2016, 1236, 228));
    QLabel* label3 = label(this, "Label3", T::kLabel3, twips(1440, 2016, 3516, 228));
    label3->setFont(small);
    setTextColour(label3, QColor(0, 0, 255));
    caption(Caption::Label3, label3);
    label(this, "Label1_1", T::kLabel1_1, twips(588, 2556, 2568, 228));

    QLineEdit* hour = edit(this, TextBox::Text1_0, "Text1_0", "*", twips(510, 468, 336, 264));
    setTextColour(hour, Qt::black);
    hour->setToolTip(q(T::kTipHour));
    edit(this, TextBox::Text1_1, "Text1_1", "0", twips(1230, 468, 336, 264));
    edit(this, TextBox::Text1_2, "Text1_2", "0.5", twips(2415, 468, 480, 264));
    edit(this, TextBox::Text1_3, "Text1_3", "5", twips(1320, 1008, 345, 264));
    chkTop_ = new QCheckBox(q(T::kChkTop), this);
    chkTop_->setObjectName("Chk_TOP");
    // The row is lower than the style's indicator: grown about its middle, so that the
    // indicator shows whole where the row stands.
    QRect topRow = twips(144, 1368, 1776, 180);
    const int grow = std::max(0, chkTop_->sizeHint().height() - topRow.height());
    topRow.adjust(0, -grow / 2, 0, grow - grow / 2);
    chkTop_->setGeometry(topRow);
    chkTop_->setToolTip(q(T::kTipTop));
    edit(this, TextBox::Text2_0, "Text2_0", T::kText2_0, twips(288, 2232, 2784, 264));
    QPushButton* command1 = button(this, "Command1", T::kCommand1, twips(3168, 2232, 480, 300));
    command1->setFont(small);
    edit(this, TextBox::Text2_1, "Text2_1", "5", twips(1812, 2520, 372, 264));

    QGroupBox* frame1 = frame(this, "Frame1", T::kFrame1, twips(72, 2916, 3120, 1812));
    caption(Caption::Label4_3,
            label(frame1, "Label4_3", T::kSections[3], twips(72, 252, 1020, 192)));
    label(frame1, "Label5_0", T::kLabel5_0, twips(1152, 252, 516, 192));
    label(frame1, "Label5_2", T::kLabel5_2, twips(2088, 252, 720, 192));
    label(frame1, "Label5_1", T::kLabel5_1, twips(1152, 540, 936, 192));
    caption(Caption::Label4_4,
            label(frame1, "Label4_4", T::kSections[4], twips(72, 828, 1596, 192)));
    caption(Caption::Label4_5,
            label(frame1, "Label4_5", T::kSections[5], twips(72, 1152, 1596, 192)));
    label(frame1, "Label7_0", T::kLabel7_0, twips(1656, 1152, 804, 228));
    caption(Caption::Label4_6,
            label(frame1, "Label4_6", T::kSections[6], twips(72, 1476, 1596, 192)));
    label(frame1, "Label7_1", T::kLabel7_1, twips(1656, 1476, 804, 228));
    edit(frame1, TextBox::Text3_0, "Text3_0", "40", twips(1440, 216, 480, 264));
    edit(frame1, TextBox::Text3_1, "Text3_1", "0", twips(2556, 216, 444, 264));
    edit(frame1, TextBox::Text3_2, "Text3_2", "20", twips(1800, 504, 336, 264));
    edit(frame1, TextBox::Text3_3, "Text3_3", "10", twips(1152, 792, 516, 264));
    edit(frame1, TextBox::Text3_4, "Text3_4", "20", twips(1152, 1116, 516, 264));
    edit(frame1, TextBox::Text3_5, "Text3_5", "20", twips(1152, 1440, 516, 264));

    vscroll_ = new QScrollBar(Qt::Vertical, this);
    vscroll_->setObjectName("VScroll1");
    vscroll_->setGeometry(twips(3852, 1800, 408, 2748));
    vscroll_->setRange(0, 32767);
    vscroll_->setSingleStep(1);
    vscroll_->setPageStep(10);
    vscroll_->setEnabled(false);
    for (int i = 0; i < 2; ++i) {
        QLabel* l = label(this, i == 0 ? "Label6_0" : "Label6_1", T::kLabel6,
                          twips(3348, i == 0 ? 1836 : 4356, 480, 228));
        l->setAlignment(Qt::AlignRight | Qt::AlignTop);
        l->setFont(small);
        caption(i == 0 ? Caption::Label6_0 : Caption::Label6_1, l);
    }

    QPushButton* ok = button(this, "Command2_0", T::kOK, twips(3348, 4644, 912, 408));
    QPushButton* cancel = button(this, "Command2_1", T::kCancel, twips(3348, 5148, 912, 408));
    QGroupBox* frame3 = frame(this, "Frame3", T::kFrame3, twips(396, 4788, 2784, 876));
    auto lowButton = [](QWidget* parent, const char* name, const char* text, QRect r) {
        auto* p = new LowButton(q(text), parent);
        p->setObjectName(name);
        p->setGeometry(r);
        p->setAutoDefault(false);
        return p;
    };
    QPushButton* ex0 = lowButton(frame3, "Cmd_EX_0", T::kCmdEx0, twips(144, 216, 2532, 228));
    QPushButton* ex1 = lowButton(frame3, "Cmd_EX_1", T::kCmdEx1, twips(144, 504, 2532, 228));

    imgHan_ = new QLabel(this);
    imgHan_->setObjectName("Img_HAN");
    imgHan_->setGeometry(twips(72, 5400, 180, 228));
    imgHan_->setMouseTracking(true);
    imgHan_->installEventFilter(this);
    labUrl_ = label(this, "Lab_URL", "", twips(72, 5724, 6564, 192));
    labUrl_->setFont(sized(font, 7.2, true));
    labUrl_->setAutoFillBackground(true);
    setTextColour(labUrl_, QColor(0, 0, 255));
    labUrl_->setCursor(Qt::PointingHandCursor);
    labUrl_->installEventFilter(this);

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
    connect(command1, &QPushButton::clicked, this, [this] {
        if (!closed_) logic_->Command1_Click();
    });
    connect(ok, &QPushButton::clicked, this, [this] {
        if (!closed_) logic_->Command2_Click(0);
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (!closed_) logic_->Command2_Click(1);
    });
    connect(ex0, &QPushButton::clicked, this, [this] {
        if (!closed_ && Cmd_EX_Click) Cmd_EX_Click(0);
    });
    connect(ex1, &QPushButton::clicked, this, [this] {
        if (!closed_ && Cmd_EX_Click) Cmd_EX_Click(1);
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
