"""Helpers of the hostile-input, many-instance and soak runs: small picture writers, the
messages zuna echoes, a process's memory figures and the X resources of its client."""

import ctypes
import os
import re
import select
import struct
import subprocess
import time
import zlib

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


def bmp_bytes(width, height, colour_at):
    """A 24-bit bottom-up BMP; colour_at(x, y) gives (r, g, b)."""
    stride = (width * 3 + 3) & ~3
    body = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = colour_at(x, y)
            row += bytes((b, g, r))
        body += row + bytes(stride - len(row))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 3780, 3780, 0, 0)
    return header + info + bytes(body)


def gif_bytes(width, height, colour_at):
    """A GIF89a with a global colour table of 256 entries and 9-bit LZW codes throughout (a
    clear code comes before the code table would grow)."""
    colours, indices = [], []
    for y in range(height):
        for x in range(width):
            c = colour_at(x, y)
            if c not in colours:
                colours.append(c)
            indices.append(colours.index(c))
    palette = b"".join(bytes(c) for c in colours) + bytes(3 * (256 - len(colours)))
    codes = []
    for i in range(0, len(indices), 200):
        codes.append(256)
        codes.extend(indices[i:i + 200])
    codes.append(257)
    bits, nbits, data = 0, 0, bytearray()
    for code in codes:
        bits |= code << nbits
        nbits += 9
        while nbits >= 8:
            data.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        data.append(bits & 0xFF)
    blocks = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        blocks += bytes((len(chunk),)) + chunk
    blocks += b"\0"
    return (b"GIF89a" + struct.pack("<HHBBB", width, height, 0xF7, 0, 0) + palette +
            b"," + struct.pack("<HHHHB", 0, 0, width, height, 0) + b"\x08" + bytes(blocks) + b";")


def png_bytes(width, height, colour_at):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + b"".join(bytes(colour_at(x, y)) for x in range(width))
                   for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def jpeg_head(width, height, frame=0xC0):
    """The segments of a JPEG up to and including its frame header (no tables, no scan):
    what the size probe reads, and what a loader gives up on."""
    app0 = b"\xff\xe0" + struct.pack(">H", 16) + b"JFIF\0\x01\x01\0\0\x01\0\x01\0\0"
    sof = (bytes((0xFF, frame)) + struct.pack(">HBHHB", 17, 8, height, width, 3) +
           b"\x01\x22\x00\x02\x11\x01\x03\x11\x01")
    return b"\xff\xd8" + app0 + sof


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)
    return path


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
