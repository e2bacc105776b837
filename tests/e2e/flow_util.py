"""Driving one mascot through a session as a user does, for the flows under each set-up: the
cursor put on the figure, the popup menu opened and an item chosen by keyboard, waits for the
window manager to show, place and frame a window, and checks that a scaled menu and dialog
show whole. A test sets `scale` (QT_SCALE_FACTOR of the mascot) and `setup` (its name)."""

import re
import time

from dialog_util import (CONTROLS, DIALOG_CLIENT, LABELS, Screen, client_origin, frame_extents,
                         popup_shown)
from menu_util import MENU_ITEMS, Menu
from shape_util import inner_pixel, pixels_of, xdo
from zunatest import CompositorSession, SessionTest, WestonSession, wait_for

# Bounded waits, long enough for a busy machine: a window manager that needs more is broken.
WAIT = 10


def menu_keys(caption):
    """Down presses that select an item of the popup menu (separators are skipped)."""
    items = [c for c in MENU_ITEMS if c != "-"]
    return items.index(caption) + 1


class MascotFlow(SessionTest):
    scale = 1
    setup = "openbox"

    def px(self, point):
        """A point in the mascot's pixels as the X server counts it."""
        return tuple(v * self.scale for v in point)

    def move_to(self, x, y):
        """Puts the cursor at a point (xdotool's --sync would wait for ever when the cursor is
        there already)."""
        xdo(self.x, "mousemove", x, y)
        wait_for(lambda: f"x:{x} y:{y} " in self.x.run(["xdotool", "getmouselocation"]), WAIT,
                 "cursor moved")

    def shape(self, wid):
        geo = wait_for(lambda: self.x.geometry(wid), WAIT, "mascot geometry")
        inside = {(x, y) for x, y in pixels_of(geo[5]) if 0 <= x < geo[2] and 0 <= y < geo[3]}
        return geo, inside

    def activate(self, wid):
        """Asks the window manager to activate the mascot, as a task bar does, and waits until
        it is shown. The mascot takes no keyboard focus, so the window manager leaves the
        active window where it was."""
        xdo(self.x, "windowactivate", wid)
        wait_for(lambda: self.x.wm_state(wid) == "Normal", WAIT, f"{self.x.wm_name}: mascot shown")
        # The window manager moves the focus on its own after a restore (mutter does so a little
        # later); a popup menu opened meanwhile would be closed by that change, as Qt closes
        # popups when the active window changes. Wait until the active window holds still.
        seen = []

        def settled():
            seen.append(self.x.run(["xdotool", "getactivewindow"]).strip())
            return len(seen) >= 5 and len(set(seen[-5:])) == 1

        wait_for(lambda: time.sleep(0.05) or settled(), WAIT, f"{self.x.wm_name}: active window settled")
        self.assertNotEqual(seen[-1], str(wid), f"{self.x.wm_name}: the mascot took the keyboard")

    def wait_placed(self, wid):
        """Waits until the window manager has framed and placed a new window: its place and
        frame read the same five times running (mutter moves a dialog into its frame a little
        after mapping it, and a click meanwhile lands beside the control)."""
        seen = []

        def settled():
            geo = self.x.geometry(wid)
            seen.append((geo[0:4] if geo else None, frame_extents(self.x, wid)))
            return len(seen) >= 5 and len(set(seen[-5:])) == 1

        wait_for(lambda: time.sleep(0.05) or settled(), WAIT, f"{self.setup}: window placed")

    def wait_at(self, wid, place, what):
        seen = []

        def there():
            geo = self.x.geometry(wid)
            seen[:] = [geo[0:2] if geo else None]
            return seen[0] == place

        try:
            wait_for(there, WAIT, what)
        except AssertionError as e:
            raise AssertionError(f"{e} {place}, still at {seen[0]}") from None

    def choose(self, wid, caption):
        """Opens the popup menu with a right click on the figure and picks an item by keyboard
        (the menu holds the keyboard while it is open, under every manager)."""
        geo, pixels = self.shape(wid)
        px, py = inner_pixel(pixels)
        self.move_to(geo[0] + px, geo[1] + py)
        xdo(self.x, "click", 3)
        if isinstance(self.x, (WestonSession, CompositorSession)):
            # Xwayland's root holds no picture of the screen: the map is all there is to read.
            wait_for(lambda: popup_shown(self.x), WAIT, "popup menu")
        else:
            Menu(self, self.x.tmp).drawn(WAIT)
        if self.scale != 1:
            self.check_menu_whole()
        for _ in range(menu_keys(caption)):
            xdo(self.x, "key", "Down")
        xdo(self.x, "key", "Return")
        wait_for(lambda: not popup_shown(self.x), WAIT, "popup menu closed")

    def screen_size(self):
        out = self.x.run(["xdpyinfo"])
        return tuple(int(v) for v in re.search(r"dimensions:\s+(\d+)x(\d+)", out).groups())

    def check_menu_whole(self):
        """The open popup menu lies on the screen and shows every line, items and separators in
        their order."""
        menu = Menu(self, self.x.tmp)
        popup = wait_for(menu.popup_window, WAIT, "popup menu window")
        _, mx, my, mw, mh = popup
        sw, sh = self.screen_size()
        self.assertTrue(0 <= mx and 0 <= my and mx + mw <= sw and my + mh <= sh,
                        f"{self.setup}: menu at {popup[1:]} leaves the {sw}x{sh} screen")
        menu.rows(popup, "menu-scaled")

    def check_dialog_whole(self, dialog):
        """The dialog has its size at the scale, lies on the screen and shows every label."""
        geo = wait_for(lambda: self.x.geometry(dialog), WAIT, "dialog geometry")
        size = self.px(DIALOG_CLIENT)
        for got, want in zip(geo[2:4], size):
            self.assertLessEqual(abs(got - want), self.scale, f"{self.setup}: dialog {geo[2:4]}")
        sw, sh = self.screen_size()
        self.assertTrue(0 <= geo[0] and 0 <= geo[1] and geo[0] + geo[2] <= sw
                        and geo[1] + geo[3] <= sh, f"{self.setup}: dialog {geo[:4]} off the screen")
        ox, oy = client_origin(self.x, dialog)
        scaled = lambda r: (ox + r[0] * self.scale, oy + r[1] * self.scale, r[2] * self.scale,
                            r[3] * self.scale)
        # The labels are drawn once the dialog has painted itself: the last of them to be
        # read is taken as the sign.
        wait_for(lambda: Screen(self.x, "dialog-scaled").ink(scaled(LABELS["Cmd_EX_1"])) > 15,
                 WAIT, "dialog drawn")
        screen = Screen(self.x, "dialog-scaled")
        for name, rect in LABELS.items():
            self.assertGreater(screen.ink(scaled(rect)), 15 * self.scale,
                               f"{self.setup}: {name} shows no text")

    def click(self, dialog, name):
        """Clicks the middle of a dialog control, at the scale."""
        ox, oy = client_origin(self.x, dialog)
        x, y, w, h = (v * self.scale for v in CONTROLS[name])
        xdo(self.x, "mousemove", "--sync", ox + x + w // 2, oy + y + h // 2)
        xdo(self.x, "click", 1)
