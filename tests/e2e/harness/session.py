"""One run of the installed client, as scripts/run starts it, inside the namespaces the case runs in.

The case's process is already inside its own network and mount namespace (scripts/private-network,
with its own /run/marvu) and D-Bus session (run_family.py). A session adds an X display, the
accessibility bus, the demo backend on loopback with its request log, and the client installed by
scripts/install-private into a folder of its own, with its own HOME and XDG folders.
"""

import json
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request
import zlib

from .screen import PATIENCE_S, NotFound, Screen, eventually

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import accessibility_bus  # noqa: E402

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
# Installing an up-to-date build copies it; other cases may be installing beside this one.
INSTALL_TIMEOUT_S = 180
# Every test's network namespace has abstract sockets of its own, so every test's X server takes display
# :0; the server names its socket file and its compiled keymap after that number, in folders that all
# namespaces share, where servers side by side replaced and removed each other's (a display lost at its
# start or at its next reset).
X_SERVER_FOLDERS = (("/tmp/.X11-unix", "1777"), ("/var/lib/xkb", "0755"))

_open_sessions = []


def open_sessions():
    """The sessions made and not yet closed in this process, the newest last."""
    return list(_open_sessions)


def build_dir():
    """The build the cases install: MARVU_E2E_BUILD (ctest sets it), else the debug preset's."""
    return os.path.abspath(os.environ.get("MARVU_E2E_BUILD") or os.path.join(SOURCE_DIR, "build", "debug"))


def own_x_server_folders():
    """Mounts empty folders for the X server's files over the shared ones, in this process's mount
    namespace (scripts/private-network makes one per test), before any X server starts in it."""
    with open("/proc/self/mountinfo") as mounts:
        mount_points = {line.split()[4] for line in mounts}
    # scripts/private-network gives its namespace a lock folder of its own: the sign of being inside.
    if "/run/marvu" not in mount_points:
        raise RuntimeError("the X server's folders are made private only in a namespace of "
                           "scripts/private-network, never in the machine's")
    for folder, mode in X_SERVER_FOLDERS:
        os.makedirs(folder, exist_ok=True)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=" + mode, "none", folder], check=True, timeout=30)


class XDisplay:
    """Xvfb on a free display number; its framebuffer is kept in a file for screenshots."""

    def __init__(self, folder):
        self.framebuffer_dir = os.path.join(folder, "framebuffer")
        os.makedirs(self.framebuffer_dir)
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x900x24", "-nolisten", "tcp",
             "-fbdir", self.framebuffer_dir], pass_fds=[write_end],
            stderr=open(os.path.join(folder, "xvfb.log"), "w"))
        os.close(write_end)
        number = PipeLines(read_end).next(PATIENCE_S)
        os.close(read_end)
        if not number:
            self.process.kill()
            raise RuntimeError("Xvfb did not start within %d s" % PATIENCE_S)
        self.name = ":" + number

    def screenshot(self, path):
        """Writes what the display shows as a PNG file."""
        with open(os.path.join(self.framebuffer_dir, "Xvfb_screen0"), "rb") as framebuffer:
            write_png(path, *read_xwd(framebuffer.read()))

    def brightness(self):
        """The mean brightness of what the display shows, 0 (black) to 255 (white), sampled."""
        with open(os.path.join(self.framebuffer_dir, "Xvfb_screen0"), "rb") as framebuffer:
            width, height, rows = read_xwd(framebuffer.read())
        samples = [row[index] for row in rows[::16] for index in range(0, width * 3, 48)]
        return sum(samples) / len(samples)

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)


def read_xwd(data):
    """Width, height and RGB rows of a 24/32-bit XWD image (the Xvfb framebuffer file)."""
    header_size, _, _, depth, width, height = struct.unpack(">6I", data[:24])
    bits_per_pixel, bytes_per_line = struct.unpack(">2I", data[44:52])
    colour_count = struct.unpack(">I", data[76:80])[0]
    byte_order = struct.unpack(">I", data[28:32])[0]
    if bits_per_pixel != 32:
        raise ValueError("framebuffer of %d bits per pixel" % bits_per_pixel)
    start = header_size + colour_count * 12
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line: start + y * bytes_per_line + width * 4]
        if byte_order == 0:  # LSBFirst: B G R x
            rgb = bytearray(width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
        else:  # MSBFirst: x R G B
            rgb = bytearray(width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[1::4], line[2::4], line[3::4]
        rows.append(bytes(rgb))
    return width, height, rows


class PipeLines:
    """The lines a child writes to a pipe, each waited for at most a given time."""

    def __init__(self, fd):
        self.fd = fd
        self.pending = b""

    def next(self, timeout):
        """The next line without its end, or None at the pipe's end or once timeout seconds have passed."""
        deadline = time.monotonic() + timeout
        while b"\n" not in self.pending:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.fd], [], [], left)[0]:
                return None
            chunk = os.read(self.fd, 4096)
            if not chunk:
                return None
            self.pending += chunk
        line, self.pending = self.pending.split(b"\n", 1)
        return line.decode("utf-8", "replace")


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    raw = b"".join(b"\x00" + row for row in rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">2I5B", width, height, 8, 2, 0, 0, 0))
                  + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


class DemoBackend:
    """The demo backend on loopback, as scripts/demo-session starts it, logging each request."""

    def __init__(self, folder, install_folder, update_offer=None):
        self.request_log = os.path.join(folder, "requests.jsonl")
        self.stderr_path = os.path.join(folder, "demo_backend.log")
        arguments = [os.path.join(build_dir(), "tools", "demo_backend", "demo_backend"), "--port", "0",
                     "--request-log", self.request_log, "--update-from", install_folder]
        if update_offer:
            arguments += ["--update-offer", update_offer]
        self._stderr = open(self.stderr_path, "w")
        self.process = subprocess.Popen(arguments, stdout=subprocess.PIPE, stderr=self._stderr)
        self.variables = {}
        lines = PipeLines(self.process.stdout.fileno())
        deadline = time.monotonic() + PATIENCE_S
        while True:
            line = lines.next(deadline - time.monotonic())
            if line is None:
                self.process.kill()
                raise RuntimeError("the demo backend was not ready within %d s: %s"
                                   % (PATIENCE_S, open(self.stderr_path).read()[-4000:]))
            line = line.strip()
            if line == "# ready":
                break
            name, separator, value = line.partition("=")
            if separator and name.startswith("MARVU_"):
                self.variables[name] = value
        self.origin = self.variables["MARVU_API_BASE"][: -len("/api/v1")]

    def requests(self, method=None, path=None):
        """The requests answered so far, oldest first, as logged: method, path, query, status, body."""
        answered = []
        if os.path.exists(self.request_log):
            with open(self.request_log) as log:
                for line in log:
                    if line.endswith("\n"):
                        answered.append(json.loads(line))
        return [each for each in answered
                if (method is None or each["method"] == method) and (path is None or each["path"] == path)]

    def mark(self):
        """How many requests are logged now: requests_since(mark) are the ones after."""
        return len(self.requests())

    def requests_since(self, mark, method=None, path=None):
        return [each for each in self.requests()[mark:]
                if (method is None or each["method"] == method) and (path is None or each["path"] == path)]

    def wait_for_request(self, method, path, since=0, timeout=PATIENCE_S):
        return eventually("%s %s at the demo backend" % (method, path),
                          lambda: self.requests_since(since, method, path), timeout)

    def open_link(self, url):
        """Opens a link on this machine, as a person's browser would."""
        direct = urllib.request.build_opener(urllib.request.ProxyHandler({}))
        with direct.open(url, timeout=30) as answer:
            return answer.status, answer.read().decode("utf-8", "replace")

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)
        self._stderr.close()


class Client:
    """The installed client, started and stopped as a person does, keeping its data between runs."""

    def __init__(self, folder, install_folder, display, backend):
        self.folder = folder
        self.install_folder = install_folder
        self.program = os.path.join(install_folder, "marvu")
        self.home = os.path.join(folder, "home")
        self.output_path = os.path.join(folder, "client.log")
        self._output = open(self.output_path, "a")
        self.process = None
        os.makedirs(self.home, mode=0o700)
        secure = os.path.join(self.data_home, "marvu", "secure")
        os.makedirs(secure, mode=0o700)
        # The secrets go to the encrypted file store: a desktop keyring would ask for its password on screen.
        with open(os.path.join(secure, "secure-store.choice"), "w") as choice:
            choice.write("file")
        self.environment = dict(
            os.environ, DISPLAY=display.name, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
            HOME=self.home, XDG_DATA_HOME=self.data_home, XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
            XDG_CACHE_HOME=os.path.join(self.home, ".cache"), LANG="en_US.UTF-8", LANGUAGE="en",
            LC_ALL="en_US.UTF-8", **backend.variables)
        for name in ("MARVU_RUNTIME_DIR", "MARVU_FAKE_VPN", "QT_QUICK_BACKEND", "XDG_RUNTIME_DIR"):
            self.environment.pop(name, None)
        self.screen = Screen("marvu")

    @property
    def data_home(self):
        return os.path.join(self.home, ".local", "share")

    def start(self):
        self._output.write("==== start at %.3f\n" % time.monotonic())
        self._output.flush()
        self.process = subprocess.Popen([self.program], env=self.environment, cwd=self.home,
                                        stdout=self._output, stderr=subprocess.STDOUT)
        self.screen.pid = self.process.pid
        eventually("the client's window on the accessibility bus",
                   lambda: self.process.poll() is None and self.screen.application() is not None
                   or self._ended_early())

    def _ended_early(self):
        if self.process.poll() is not None:
            raise AssertionError("the client ended with %s at start; its output:\n%s"
                                 % (self.process.returncode, open(self.output_path).read()[-4000:]))
        return False

    def stop(self):
        """Ends the client as closing its window does (the same teardown) and waits for it."""
        if self.process is None or self.process.poll() is not None:
            return self.process.returncode if self.process else None
        self.process.send_signal(signal.SIGTERM)
        try:
            return self.process.wait(timeout=PATIENCE_S)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait(timeout=30)
            raise AssertionError("the client did not end within %d s of SIGTERM" % PATIENCE_S)

    def restart(self):
        """Ends the client and starts it again on the same data."""
        self.stop()
        self.start()

    def preferences(self):
        path = os.path.join(self.data_home, "marvu", "preferences.json")
        found = [os.path.join(root, name) for root, _, names in os.walk(self.data_home) for name in names
                 if name == "preferences.json"]
        path = found[0] if found else path
        if not os.path.exists(path):
            return {}
        with open(path) as file:
            return json.load(file)

    def close(self):
        try:
            self.stop()
        finally:
            self._output.close()


def install_client(folder):
    """scripts/install-private install <build> into a folder of this session; returns the folder."""
    install_folder = os.path.join(folder, "install")
    environment = dict(os.environ, MARVU_INSTALL_DIR=install_folder)
    try:
        result = subprocess.run([os.path.join(SOURCE_DIR, "scripts", "install-private"), "install", build_dir()],
                                env=environment, capture_output=True, text=True, timeout=INSTALL_TIMEOUT_S)
    except subprocess.TimeoutExpired as error:
        raise RuntimeError("install-private did not finish within %d s: %s"
                           % (INSTALL_TIMEOUT_S, (error.stderr or b"")[-4000:])) from None
    if result.returncode != 0:
        raise RuntimeError("install-private failed: " + result.stderr[-4000:])
    return result.stdout.strip().splitlines()[-1]


def accessibility_bus_ready():
    """True once the accessibility bus is there and its registry answers; else raises why not. A
    client that meets no registry at its start stays off the bus for good."""
    reason = accessibility_bus.problem()
    if reason:
        raise AssertionError(reason)
    return True


class Session:
    """An X display, the accessibility bus, the demo backend and the installed client."""

    def __init__(self, name, artifacts_dir=None, update_offer=None):
        # Reachable by the proxy engine, which runs as nobody: only the client's HOME is closed.
        self.folder = tempfile.mkdtemp(prefix="marvu-e2e-%s-" % name)
        os.chmod(self.folder, 0o755)
        self.artifacts_dir = artifacts_dir or self.folder
        self._stack = []
        _open_sessions.append(self)
        try:
            self.display = XDisplay(self.folder)
            self._stack.append(self.display.stop)
            os.environ["DISPLAY"] = self.display.name
            # The accessibility bus keeps its socket in the runtime folder: one of its own per session,
            # so sessions side by side never reach each other's bus.
            runtime_dir = os.path.join(self.folder, "runtime")
            os.makedirs(runtime_dir, mode=0o700)
            os.environ["XDG_RUNTIME_DIR"] = runtime_dir
            # What the session bus starts on demand (the registry) gets this session's display and folder.
            subprocess.run(["dbus-update-activation-environment", "DISPLAY=" + self.display.name,
                            "XDG_RUNTIME_DIR=" + runtime_dir], check=True, capture_output=True, timeout=30)
            self._start_accessibility_bus()
            self.install_folder = install_client(self.folder)
            self.backend = DemoBackend(self.folder, self.install_folder, update_offer)
            self._stack.append(self.backend.stop)
            self.client = Client(self.folder, self.install_folder, self.display, self.backend)
            self._stack.append(self.client.close)
        except BaseException:
            self.close()
            raise

    @property
    def screen(self):
        return self.client.screen

    def _start_accessibility_bus(self):
        """Starts the accessibility bus and waits for it and its registry to answer; a launcher that
        does not get there in time is ended and started again."""
        attempts = 3
        for attempt in range(1, attempts + 1):
            # In a process group of its own: the bus's daemon and registry end with it.
            self._bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                         env=dict(os.environ), stderr=open(os.path.join(self.folder, "bus.log"), "a"),
                                         start_new_session=True)
            try:
                # A program that asks for the bus before it is there (this harness, the client) gets a
                # second launcher started by the session bus, or none, and may never meet the other.
                eventually("the accessibility bus and its registry to start", accessibility_bus_ready,
                           PATIENCE_S / attempts)
                self._stack.append(self._stop_bus)
                return
            except NotFound:
                self._stop_bus()
                if attempt == attempts:
                    raise

    def _stop_bus(self):
        # The bus is the harness's, not the client under test: one that does not end when asked is ended.
        for ending, patience_s in ((signal.SIGTERM, 10), (signal.SIGKILL, 30)):
            try:
                os.killpg(self._bus.pid, ending)
            except ProcessLookupError:
                pass
            try:
                self._bus.wait(timeout=patience_s)
                return
            except subprocess.TimeoutExpired:
                if ending == signal.SIGKILL:
                    raise

    def screenshot(self, name):
        """Saves what the display shows as <artifacts>/<name>.png and returns the path."""
        os.makedirs(self.artifacts_dir, exist_ok=True)
        path = os.path.join(self.artifacts_dir, name + ".png")
        self.display.screenshot(path)
        return path

    def keep_logs(self, name):
        """Copies the client's output, the demo backend's log and request log next to the screenshots."""
        os.makedirs(self.artifacts_dir, exist_ok=True)
        for source in ("client.log", "demo_backend.log", "requests.jsonl", "bus.log"):
            path = os.path.join(self.folder, source)
            if os.path.exists(path):
                shutil.copy(path, os.path.join(self.artifacts_dir, "%s.%s" % (name, source)))

    def keep_evidence(self, name, message=None):
        """On a failure: the screenshot and the logs, and why, next to each other in the artifacts."""
        try:
            print("screenshot of the failure: %s" % self.screenshot(name), flush=True)
        except Exception as error:
            print("no screenshot: %s" % error, flush=True)
        self.keep_logs(name)
        if message:
            with open(os.path.join(self.artifacts_dir, name + ".reason.txt"), "w") as reason:
                reason.write(message + "\n")

    def abort(self):
        """Ends every process of the session at once, without waiting on any of them to agree."""
        for owner, attribute in ((getattr(self, "client", None), "process"), (getattr(self, "backend", None), "process"),
                                 (getattr(self, "display", None), "process")):
            process = getattr(owner, attribute, None) if owner is not None else None
            if process is not None and process.poll() is None:
                process.kill()
        bus = getattr(self, "_bus", None)
        if bus is not None:
            try:
                os.killpg(bus.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        shutil.rmtree(self.folder, ignore_errors=True)

    def close(self):
        if self in _open_sessions:
            _open_sessions.remove(self)
        errors = []
        while self._stack:
            try:
                self._stack.pop()()
            except Exception as error:
                errors.append(error)
        shutil.rmtree(self.folder, ignore_errors=True)
        if errors:
            raise errors[0]
