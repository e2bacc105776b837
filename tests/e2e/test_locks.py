"""Locks another process holds, or lock files planted under their names, never freeze a mascot:
the settings lock held with flock, a terminate request while a write waits for it, a FIFO as the
settings lock, the numbering lock held, and a numbering folder someone else made first."""

import os
import signal
import subprocess
import time
import unittest

from zunatest import SessionTest, stop, wait_exit, wait_for

BEFORE = "[ズナ1]\nmove= 0\nleft=1500\ntop=1500\n; the user's note\n[zuna]\nopen folder=/srv/p/\n"


class Locks(SessionTest):
    def hold(self, path):
        """Holds path's flock from another process, as `flock FILE sleep` does."""
        # flock runs the command as its child, which holds the lock as well: the whole group
        # goes at the end.
        holder = subprocess.Popen(["flock", path, "sh", "-c", "echo held; exec sleep 1000"],
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                  start_new_session=True)
        self.addCleanup(stop, holder)
        self.addCleanup(lambda: holder.poll() is None and os.killpg(holder.pid, signal.SIGKILL))
        self.assertEqual(holder.stdout.readline().strip(), "held")
        return holder

    def start(self, env=None):
        if env:
            p = subprocess.Popen([self.app.exe], env=env, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.PIPE, text=True)
        else:
            p = self.app.start()
        self.addCleanup(stop, p)
        return p

    def shown_after(self, began, name="ズナ1", timeout=20):
        wid = self.wait_window(name, timeout)
        self.wait_mapped(wid, timeout)
        return time.time() - began

    def waits_on(self, proc, path):
        """True while one of proc's open files is path."""
        fds = f"/proc/{proc.pid}/fd"
        try:
            return any(os.readlink(os.path.join(fds, fd)) == path for fd in os.listdir(fds))
        except OSError:
            return False

    def test_a_held_settings_lock_costs_a_bounded_wait_and_keeps_the_file(self):
        self.app.write_ini(BEFORE)
        self.hold(self.app.ini + ".lock")
        began = time.time()
        p = self.start()
        took = self.shown_after(began)
        print(f"\nwith the settings lock held the mascot was shown {took:.2f} s after its start")
        self.assertLess(took, 10)
        # Its "file" was not stored: the old file is whole.
        self.assertEqual(self.app.read_ini(), BEFORE)
        began = time.time()
        self.assertEqual(self.close_mascot(p), 0)
        print(f"closing (two refused writes) took {time.time() - began:.2f} s")
        self.assertEqual(self.app.read_ini(), BEFORE)

    def test_a_terminate_request_is_acted_on_while_a_write_waits(self):
        self.app.write_ini(BEFORE)
        lock = self.app.ini + ".lock"
        self.hold(lock)
        p = self.start()
        wait_for(lambda: self.waits_on(p, lock), 20, "the mascot waiting for the settings lock")
        began = time.time()
        # The wait is start-up's own write of "file": the request ends the wait, start-up
        # finishes, and the mascot closes; every write is refused, so the file stays whole.
        p.send_signal(signal.SIGTERM)
        self.assertEqual(wait_exit(p, 15), 0)
        print(f"\nSIGTERM during the wait: ended after {time.time() - began:.2f} s")
        self.assertEqual(self.app.read_ini(), BEFORE)

    def test_a_fifo_as_the_settings_lock_never_blocks(self):
        self.app.write_ini(BEFORE)
        os.mkfifo(self.app.ini + ".lock")
        began = time.time()
        p = self.start()
        self.assertLess(self.shown_after(began), 10)
        self.assertEqual(self.close_mascot(p), 0)
        self.assertEqual(self.app.read_ini(), BEFORE)

    def test_a_held_numbering_lock_delays_the_start_only_briefly(self):
        runtime = self.x.env["XDG_RUNTIME_DIR"]
        number = self.x.display.lstrip(":")
        self.hold(os.path.join(runtime, f"zuna-instances-{os.geteuid()}-_{number}.lock"))
        first = self.start()
        began = time.time()
        self.shown_after(began)
        second = self.start()
        self.shown_after(began, "ズナ2")
        print(f"\nwith the numbering lock held two mascots took ズナ1 and ズナ2 in {time.time() - began:.2f} s")
        for p in (first, second):
            self.assertEqual(self.close_mascot(p), 0)

    def test_a_numbering_folder_someone_else_made_first_is_not_used(self):
        # Without XDG_RUNTIME_DIR the numbering lock lives in a folder of the user's own under
        # TMPDIR; a folder planted under that name (here open to everyone) is left alone.
        tmp = os.path.join(self.x.tmp, "shared-tmp")
        os.mkdir(tmp)
        planted = os.path.join(tmp, f"zuna-{os.geteuid()}")
        os.mkdir(planted)
        os.chmod(planted, 0o777)
        env = dict(self.x.env, TMPDIR=tmp)
        env.pop("XDG_RUNTIME_DIR")
        p = self.start(env)
        self.shown_after(time.time())
        self.assertEqual(os.listdir(planted), [])
        self.assertEqual(self.close_mascot(p), 0)


if __name__ == "__main__":
    unittest.main()
