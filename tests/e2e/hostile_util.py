"""Helpers of the hostile-input, many-instance and soak runs: picture fixtures (the bytes
themselves come from zunatest's writers), the messages zuna echoes, a process's memory figures
and the X resources of its client."""

import ctypes
import os
import re
import select
import struct
import subprocess
import time

MESSAGE = re.compile(r"^zuna message \[(?P<title>[^\]]*)\] (?P<text>.*)$")


# --- pictures -------------------------------------------------------------------------------

def figure(width, height, colour, background=(255, 255, 255)):
    """colour_at(x, y) of a block with a step on its top right, on a plain background: the
    diagonal from the top-left corner enters the block through its top side, so the outline
    has enough turns to be shown, whatever the size."""
    top, step = height // 3, height // 6

    def at(x, y):
        inside = 2 <= x < width - 2 and top <= y < height - 2
        bump = width // 2 <= x < width - 4 and top - step <= y < top
        return colour if inside or bump else background
    return at


def jpeg_head(width, height, frame=0xC0):
    """The segments of a JPEG up to and including its frame header (no tables, no scan):
    what the size probe reads, and what a loader gives up on."""
    app0 = b"\xff\xe0" + struct.pack(">H", 16) + b"JFIF\0\x01\x01\0\0\x01\0\x01\0\0"
    sof = (bytes((0xFF, frame)) + struct.pack(">HBHHB", 17, 8, height, width, 3) +
           b"\x01\x22\x00\x02\x11\x01\x03\x11\x01")
    return b"\xff\xd8" + app0 + sof


def gif_image_running_on(width, height, pixels):
    """A GIF image that claims width x height and whose codes give at least `pixels` pixels of
    colour 0 in as few bytes as the code table allows: each code the one being defined (one
    pixel longer than the one before), then, with the table full, the longest again and again.
    A decoder steps through every pixel the codes give, whatever the image claims."""
    clear = 256
    size, next_code, top = 9, clear + 2, 512
    codes = [(clear, size), (0, size)]
    made, length, longest = 1, 1, 1
    while made < pixels:
        if next_code < 4096:
            codes.append((next_code, size))
            length += 1
            longest = length
            next_code += 1
            if next_code >= top and top < 4096:
                top *= 2
                size += 1
            made += length
        else:
            codes.append((4095, size))
            made += longest
    codes.append((clear + 1, size))
    bits, count, data = 0, 0, bytearray()
    for code, width_bits in codes:
        bits |= code << count
        count += width_bits
        while count >= 8:
            data.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        data.append(bits & 0xFF)
    blocks = b"".join(bytes((len(data[i:i + 255]),)) + bytes(data[i:i + 255])
                      for i in range(0, len(data), 255))
    return (b"," + struct.pack("<HHHHB", 0, 0, width, height, 0) + b"\x08" + blocks + b"\x00")


def gif_with(gif, images, delay_cs=10):
    """The GIF with more images before its trailer, each after a graphic control extension."""
    control = b"\x21\xf9\x04\x00" + struct.pack("<H", delay_cs) + b"\x00\x00"
    return gif[:-1] + b"".join(control + image for image in images) + b";"


def gif_first_image_replaced(gif, image):
    """The GIF with its first image (and all after it) replaced by the one given."""
    palette_end = 13 + 768 if gif[10] & 0x80 else 13
    return gif[:gif.index(b",", palette_end)] + image + b";"


# --- messages -------------------------------------------------------------------------------

class Messages:
    """The message boxes a zuna process echoes on stderr, read without blocking forever."""

    def __init__(self, proc):
        self.proc = proc
        self.seen = []
        self.other = []
        self._buf = b""

    def _pump(self, timeout):
        fd = self.proc.stderr.fileno()
        ready, _, _ = select.select([fd], [], [], timeout)
        if not ready:
            return False
        chunk = os.read(fd, 65536)
        if not chunk:
            return None
        self._buf += chunk
        while b"\n" in self._buf:
            line, self._buf = self._buf.split(b"\n", 1)
            text = line.decode("utf-8", "surrogateescape")
            m = MESSAGE.match(text)
            if m:
                self.seen.append((m.group("title"), m.group("text")))
            else:
                self.other.append(text)
        return True

    def wait(self, timeout=15):
        """The next message (title, text); None when the process ended without one."""
        count = len(self.seen)
        deadline = time.time() + timeout
        while len(self.seen) == count:
            left = deadline - time.time()
            if left <= 0:
                raise AssertionError("timed out waiting for a message; stderr: " + "\n".join(self.other))
            if self._pump(min(left, 0.2)) is None:
                return None
        return self.seen[count]

    def drain(self, timeout=0.3):
        while self._pump(timeout):
            pass
        return self.seen


# --- process figures ------------------------------------------------------------------------

def status_kb(pid, field):
    """A figure of /proc/PID/status in kB (VmRSS, VmHWM ...); None once the process is gone."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None


def open_fds(pid):
    try:
        return len(os.listdir(f"/proc/{pid}/fd"))
    except OSError:
        return None


def xrestop(env):
    """pid -> {figure: value} for every client of the display with a known process id, from
    one xrestop batch run (blocks headed "N - NAME ( PID:1234 ):")."""
    out = subprocess.run(["xrestop", "-b", "-m", "1"], env=env, capture_output=True, text=True,
                         timeout=30).stdout
    result, current = {}, None
    for line in out.splitlines():
        head = re.match(r"^\d+ - .*\( PID:\s*(\S+)\s*\):\s*$", line)
        if head:
            current = None
            if head.group(1).isdigit():
                current = result.setdefault(int(head.group(1)), {})
            continue
        m = re.match(r"^\s+([A-Za-z][A-Za-z ]*?)\s*:\s*~?(-?\d+)\s*$", line)
        if m and current is not None:
            current[m.group(1)] = int(m.group(2))
    return result


# --- privileges -----------------------------------------------------------------------------

CAP_DAC_OVERRIDE = 1
CAP_DAC_READ_SEARCH = 2
PR_CAPBSET_DROP = 24


def without_file_override():
    """A preexec_fn that takes from the child the two capabilities that let root open any
    file, so that a file without read permission is as unreadable for it as for a user."""
    libc = ctypes.CDLL(None, use_errno=True)

    def drop():
        for cap in (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH):
            if libc.prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0:
                raise OSError(ctypes.get_errno(), "prctl(PR_CAPBSET_DROP)")
    return drop
