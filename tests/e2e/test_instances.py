"""Many real mascots at once: the numbers they take when started together, the twenty-first
that shares number 20, and closing them all together, each saving only its own place."""

import os
import re
import signal
import time
import unittest

from zunatest import TOOLS_DIR, SessionTest, stop, wait_exit, wait_for

TPP = 15


def section_text(n, tamo):
    # Places a few twips off the pixel grid: the window takes the nearest pixel, so closing
    # writes a new text, and a write lost to another mascot's would show as the old one.
    return (f"[ズナ{n}]\nmove=0\nleft={150 * n + 4}\ntop={300 * n + 4}\nfile={tamo}\n"
            f"; note of {n}\nfavourite {n}=keep\n")


def saved_section(n, tamo):
    return section_text(n, tamo).replace(f"left={150 * n + 4}", f"left={150 * n}").replace(
        f"top={300 * n + 4}", f"top={300 * n}")


def place(n):
    return (10 * n, 20 * n)


class Instances(SessionTest):
    def window_pid(self, wid):
        m = re.search(r"= (\d+)", self.x.run(["xprop", "-id", str(wid), "_NET_WM_PID"]))
        return int(m.group(1)) if m else None

    def captions(self):
        """caption -> ids of every window, from one listing."""
        out = self.x.run([os.path.join(TOOLS_DIR, "zuna-test-xlist")])
        found = {}
        for line in out.splitlines():
            wid, _, caption = line.partition("\t")
            found.setdefault(caption, []).append(int(wid))
        return found

    def numbered(self, count):
        """number -> window ids, once count mascots have taken numbers: each number exactly once."""
        def taken():
            found = self.captions()
            ids = {n: sorted(set(found.get(f"ズナ{n}", []))) for n in range(1, 21)}
            return ids if sum(len(v) for v in ids.values()) >= count else None
        wait_for(taken, 60, f"{count} numbered mascots")
        # A window being taken over by the window manager can show up twice in one listing for
        # a moment; a number taken twice stays so.
        want = {n: 1 for n in range(1, count + 1)}
        deadline = time.time() + 5
        while True:
            ids = taken() or {}
            got = {n: len(v) for n, v in ids.items() if v}
            if got == want or time.time() > deadline:
                break
            time.sleep(0.2)
        owners = {n: [(w, self.window_pid(w), self.x.wm_state(w)) for w in v] for n, v in ids.items() if len(v) > 1}
        self.assertEqual(got, want, f"windows (id, process, state) of numbers taken twice: {owners}")
        return {n: ids[n] for n in range(1, count + 1)}

    def start_together(self, count):
        procs = [self.app.start() for _ in range(count)]
        for p in procs:
            self.addCleanup(stop, p)
        return procs

    def test_ten_started_together_take_ten_numbers(self):
        procs = self.start_together(10)
        found = self.numbered(10)
        owners = {self.window_pid(ids[0]) for ids in found.values()}
        self.assertEqual(owners, {p.pid for p in procs})
        self.assertNotIn("ズナ11", self.captions())
        for p in procs:
            p.send_signal(signal.SIGTERM)
        for p in procs:
            self.assertEqual(wait_exit(p), 0)

    def test_twenty_close_together_each_saving_only_its_own_section(self):
        tamo = os.path.join(self.app.dir, "Tamo.gif")
        head = "; the user's own notes\n[zuna]\nopen folder=/srv/pictures/\n"
        tail = "[someone else]\nleft=1\ntop=2\n"
        before = head + "".join(section_text(n, tamo) for n in range(1, 21)) + tail
        self.app.write_ini(before)
        procs = self.start_together(20)
        found = self.numbered(20)
        by_pid = {p.pid: p for p in procs}
        for n, ids in found.items():
            self.wait_mapped(ids[0])
            self.assertEqual(self.x.geometry(ids[0])[:2], place(n), f"ズナ{n} read another section")
        self.assertEqual({self.window_pid(ids[0]) for ids in found.values()}, set(by_pid))

        # The twenty-first finds every number taken and shares ズナ20, its section and place.
        extra = self.app.start()
        self.addCleanup(stop, extra)
        pair = wait_for(lambda: len(self.x.windows_named("ズナ20")) == 2 and self.x.windows_named("ズナ20"),
                        15, "a second ズナ20")
        mine = [w for w in pair if self.window_pid(w) == extra.pid]
        self.assertEqual(len(mine), 1)
        self.wait_mapped(mine[0])
        self.assertEqual(self.x.geometry(mine[0])[:2], place(20))
        self.assertEqual(self.close_mascot(extra), 0)

        for p in procs:
            p.send_signal(signal.SIGTERM)
        for p in procs:
            self.assertEqual(wait_exit(p), 0)
        after = self.app.read_ini()
        expected = head + "".join(saved_section(n, tamo) for n in range(1, 21)) + tail
        self.assertEqual(after, expected)


if __name__ == "__main__":
    unittest.main()
