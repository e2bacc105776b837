"""The debug log of zuna's X11 side: silent by default, and with Qt's logging rule
zuna.x11.debug=true it tells what the window search saw and what the mascot set on its window."""

import unittest

from zunatest import SessionTest, wait_for


class X11Log(SessionTest):
    def test_silent_by_default_and_telling_with_the_logging_rule(self):
        self.app.write_ini("[ズナ1]\nleft=3000\ntop=1500\nmove=0\n[ズナ2]\nleft=6000\ntop=1500\nmove=0\n")
        quiet = self.app.start()
        first = self.wait_window("ズナ1")
        self.wait_mapped(first)
        told = self.x.spawn([self.app.exe], env=dict(self.x.env, QT_LOGGING_RULES="zuna.x11.debug=true"))
        second = self.wait_window("ズナ2")
        self.wait_mapped(second)
        for proc in (quiet, told):
            self.assertEqual(self.close_mascot(proc), 0)
        quiet_err, told_err = quiet.stderr.read(), told.stderr.read()
        self.assertNotIn("zuna.x11", quiet_err)
        log = [line for line in told_err.splitlines() if line.startswith("zuna.x11: ")]
        # The search found the first mascot inside openbox's frame, by caption and class.
        self.assertTrue(any(f"frame of client {first:#x}" in line for line in log), log)
        self.assertTrue(any(line.startswith(f"zuna.x11: window {first:#x} listed: \"ズナ1\" class \"zuna\"")
                            for line in log), log)
        self.assertTrue(any(line.startswith("zuna.x11: window list: ") for line in log), log)
        # What it set on its own window.
        for text in (f'caption "ズナ2" on {second:#x}', f"keep-above on on {second:#x}",
                     f"vertices on {second:#x}"):
            self.assertTrue(any(text in line for line in log), (text, log))


if __name__ == "__main__":
    unittest.main()
