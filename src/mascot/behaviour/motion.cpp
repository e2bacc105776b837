#include "mascot/behaviour/motion.h"

#include <cmath>

#include "mascot/behaviour/appearance.h"
#include "state/form1.h"
#include "state/monitors.h"
#include "text/text.h"

namespace zuna {
namespace {

// Every motion step runs on one reading of the screen, so that a tick sees one consistent
// picture of the world. Nothing here allocates: the tick runs ten times a second.
struct TickWorld {
    ScreenInfo scr;
    int interval = 0;  // Timer1's, in milliseconds
};

// A step component in -3..3; the ends come half as often as the inner values.
int16_t drawStep(Form1& f) {
    return RoundTo16(f.P.random->Rnd() * 6.0f - 3.0f);
}

void sneak(Form1& f, const TickWorld& w) {
    MascotWindow& win = f.window();
    MotionVars& m = f.motion;
    const int32_t lr = RoundTo32(win.left());
    const int32_t tr = RoundTo32(win.top());
    f.CUR_POS = f.P.windows->GetCursorPos();
    // The screen of this rule is the monitor that holds the window's centre.
    const MonitorRect mon =
        MonitorOfWindow(w.scr, win.left(), win.top(), win.width(), win.height());

    // The figure's centre is the window's corner plus half the picture; the frame and caption
    // are left out on purpose, the rule only needs to be roughly right.
    const double dx = static_cast<double>(lr) / w.scr.TPPX + f.PIC_XMAX / 2.0 - f.CUR_POS.x;
    const double dy = static_cast<double>(tr) / w.scr.TPPY + f.PIC_YMAX / 2.0 - f.CUR_POS.y;
    const double d = std::sqrt(dx * dx + dy * dy);
    const double near = static_cast<double>(w.scr.heightTwips) / w.scr.TPPY / 4.0;

    if (d <= near) {
        m.KOSO_MS += w.interval;
        if (m.KOSO_MS >= 1000) {
            m.KOSO_MS = 0;
            const double r1 = f.P.random->Rnd();
            f.OX = RoundTo32(mon.left + (static_cast<double>(mon.width) - win.width()) * r1);
            const double r2 = f.P.random->Rnd();
            f.OY = RoundTo32(mon.top + (static_cast<double>(mon.height) - win.height()) * r2);
            win.move(static_cast<float>(f.OX), static_cast<float>(f.OY));
        }
        return;
    }

    m.KOSO_MS = 0;
    if (m.KOSO_ON == 0) {
        if (f.P.random->Rnd() < 0.008f) {
            m.KOSO_ON = -1;
            m.KOSO_STEPS = RoundTo16(f.P.random->Rnd() * 30.0f);
        }
        return;
    }

    if (f.P.random->Rnd() < 0.05f) {
        if (f.P.random->Rnd() >= 0.5f)
            m.KOSO_DY = drawStep(f);
        else
            m.KOSO_DX = drawStep(f);
    }
    while (static_cast<int16_t>(m.KOSO_DX * m.KOSO_DY) == 0) {
        m.KOSO_DX = drawStep(f);
        m.KOSO_DY = drawStep(f);
    }

    f.OX = RoundTo32(static_cast<double>(m.KOSO_DX) * w.scr.TPPX + win.left());
    f.OY = RoundTo32(static_cast<double>(m.KOSO_DY) * w.scr.TPPY + win.top());
    win.move(static_cast<float>(f.OX), static_cast<float>(f.OY));

    // The bounce only turns the next step round; the window may stand a step beyond the edge.
    const double top = win.top();
    if (top < mon.top || static_cast<double>(mon.top) + mon.height <
                             top + (static_cast<double>(f.CAP_H) + f.PIC_YMAX) * w.scr.TPPY)
        m.KOSO_DY = static_cast<int16_t>(-m.KOSO_DY);
    const double left = win.left();
    if (left < mon.left || static_cast<double>(mon.left) + mon.width <
                               left + static_cast<double>(f.PIC_XMAX) * w.scr.TPPX)
        m.KOSO_DX = static_cast<int16_t>(-m.KOSO_DX);

    m.KOSO_STEPS = static_cast<int16_t>(m.KOSO_STEPS - 1);
    if (m.KOSO_STEPS < 0) m.KOSO_ON = 0;
}

void rectanglePath(Form1& f, const TickWorld& w) {
    MotionVars& m = f.motion;
    // The offset is compared before it is stepped, so a leg may overshoot by part of a step.
    switch (m.KORE_PHASE) {
        case 0:
            if (m.KORE_X < f.MOV_KORE_DX) {
                m.KORE_X += f.MOV_KORE_SP;
                break;
            }
            m.KORE_PHASE = 1;
            return;
        case 1:
            if (m.KORE_Y < f.MOV_KORE_DY) {
                m.KORE_Y += f.MOV_KORE_SP;
                break;
            }
            m.KORE_PHASE = 2;
            return;
        case 2:
            if (m.KORE_X > 0) {
                m.KORE_X -= f.MOV_KORE_SP;
                break;
            }
            m.KORE_PHASE = 3;
            return;
        case 3:
            if (m.KORE_Y > 0) {
                m.KORE_Y -= f.MOV_KORE_SP;
                break;
            }
            m.KORE_PHASE = 0;
            return;
        default:
            return;
    }
    f.window().move(static_cast<float>(static_cast<double>(m.KORE_X) * w.scr.TPPX + f.OX),
                    static_cast<float>(static_cast<double>(m.KORE_Y) * w.scr.TPPY + f.OY));
}

void shake(Form1& f, const TickWorld& w) {
    const double r1 = f.P.random->Rnd();
    const double r2 = f.P.random->Rnd();
    f.window().move(static_cast<float>(f.OX + f.MOV_BURU_DXY * r1 * w.scr.TPPX),
                    static_cast<float>(f.OY + f.MOV_BURU_DXY * r2 * w.scr.TPPY));
}

void circle(Form1& f, const TickWorld& w) {
    float& a = f.motion.KURU_ANGLE;
    // Single precision on purpose: sixteen steps of 0.4 must come back to exactly 0.
    a = a + 0.4f;
    if (a > 6.28f) a = 0;
    const double r = f.MOV_KURU_R;
    f.window().move(static_cast<float>(f.OX + r * w.scr.TPPX * std::cos(static_cast<double>(a))),
                    static_cast<float>(f.OY + r * w.scr.TPPY * std::sin(static_cast<double>(a))));
}

void blink(Form1& f, const TickWorld& w) {
    MotionVars& m = f.motion;
    m.TEN_CNT -= 1;
    if (m.TEN_CNT >= 0) return;
    m.TEN_CNT = RoundTo32(static_cast<double>(f.MOV_TEN_S) * 1000.0 / w.interval);
    f.window().setVisible(!f.window().isVisible());
}

}  // namespace

void Timer1_Timer(Form1& f) {
    if (f.window().isMinimized()) return;
    if (AutoSwitchStep(f)) return;

    TickWorld w;
    w.scr = f.P.windows->screen();
    w.interval = f.P.timer1->interval();
    switch (f.MOVE_MODE) {
        case kKosoKoso:
            sneak(f, w);
            break;
        case kKoreKore:
            rectanglePath(f, w);
            break;
        case kBuruBuru:
            shake(f, w);
            break;
        case kKuruKuru:
            circle(f, w);
            break;
        case kTenMetsu:
            blink(f, w);
            break;
        default:
            break;
    }
}

}  // namespace zuna
