#!/usr/bin/python3
"""Skribolo used as a person uses it: the installed program, started from its
desktop entry under a virtual X server, driven with the mouse and keyboard
(xdotool) and read through the accessibility tree (AT-SPI).

Run inside a D-Bus session of its own (dbus-run-session); CTest does that.
Usage: scenario.py --prefix <installed prefix> --artifacts <folder> [--work <folder>]

Environment: SKRIBOLO_E2E_PENDING, a comma-separated list of checks whose
feature is not built yet ("formatting"): their failure is reported as an
expected failure instead of failing the run.
"""

import argparse
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# Every wait is bounded; the whole run is too, so a stuck program cannot hang CI.
STEP_TIMEOUT = 20.0
RUN_TIMEOUT = 400

SPLASH_TITLE = "Aplikace se spouští..."
MAIN_TITLE = "Skribolo"
ENCRYPTION_TITLE = "Šifrování / Dešifrování souboru"
ABOUT_TITLE = "O aplikaci Skribolo"
CZECH_TEXT = "Příliš žluťoučký kůň úpěl ďábelské ódy"
BOLD_WORD = "Příliš"
RECOVERY_TEXT = "Obnova po pádu"
RECOVERY_BOLD = "Obnova"
RESTORE_QUESTION = "Program Skribolo minule neskončil řádně."
LEFT_AT_EXIT = "Při minulém ukončení programu Skribolo zůstaly neuložené změny"
EXIT_QUESTION = "Opravud chcete ukončit práci s programem Skribolo?"

# Roles a user acts on: each needs a name a screen reader can say.
ACTIONABLE_ROLES = {"push button", "check box", "radio button", "toggle button", "combo box",
                    "menu item", "check menu item", "radio menu item", "spin button",
                    "slider", "page tab", "entry", "password text", "text"}


class Failure(Exception):
    pass


class Timeout(Exception):
    pass


def wait_for(what, predicate, timeout=STEP_TIMEOUT, interval=0.05):
    """Polls `predicate` until it returns something true and returns that."""
    deadline = time.monotonic() + timeout
    last_error = None
    while time.monotonic() < deadline:
        try:
            result = predicate()
            if result:
                return result
        except Exception as error:  # the tree changes under us while windows come and go
            last_error = error
        time.sleep(interval)
    raise Failure(f"timed out after {timeout:.0f} s waiting for {what}"
                  + (f" (last error: {last_error})" if last_error else ""))


def check(condition, message):
    if not condition:
        raise Failure(message)


class Desktop:
    """The virtual display, the accessibility bus and the program, all torn
    down on exit whatever happened."""

    def __init__(self, prefix, work):
        self.prefix = prefix
        self.work = work
        self.processes = []
        self.display = None
        self.app = None

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _start(self):
        read_end, write_end = os.pipe()
        self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                     "-nolisten", "tcp", "-noreset"], pass_fds=[write_end])
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + STEP_TIMEOUT
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        check(number.strip(), "Xvfb did not report its display")
        self.display = ":" + number.decode().strip()
        os.environ["DISPLAY"] = self.display
        runtime = os.path.join(self.work, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        os.environ["XDG_RUNTIME_DIR"] = runtime
        self._spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        # A window manager, as on a desktop: focus and placement faults show
        # only with one.
        self._spawn(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for("the window manager", window_manager_running)
        czech_keys()

    def _spawn(self, argv, **kwargs):
        # Each in a process group of its own, so its children go with it.
        process = subprocess.Popen(argv, start_new_session=True, stdin=subprocess.DEVNULL, **kwargs)
        self.processes.append(process)
        return process

    def launch_from_desktop_entry(self):
        entry = os.path.join(self.prefix, "share", "applications", "cz.skribolo.Skribolo.desktop")
        with open(entry, encoding="utf-8") as f:
            exec_line = next(line.split("=", 1)[1].strip() for line in f if line.startswith("Exec="))
        argv = [arg for arg in shlex.split(exec_line) if not arg.startswith("%")]
        home = os.path.join(self.work, "home")
        os.makedirs(home, exist_ok=True)
        env = dict(os.environ,
                   PATH=os.path.join(self.prefix, "bin") + os.pathsep + os.environ.get("PATH", ""),
                   HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   XDG_STATE_HOME=os.path.join(home, ".local", "state"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_LOGGING_RULES="qt.qpa.*=false")
        self.app = self._spawn(argv, env=env, cwd=self.work)
        return self.app

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for process in reversed(self.processes):
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                process.wait(timeout=5)
        return False


def xdotool(*args):
    result = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=STEP_TIMEOUT)
    return result.stdout.strip()


def visible_windows(pattern):
    return xdotool("search", "--onlyvisible", "--name", pattern).split()


def titled_exactly(title):
    """Waits for a window whose title on the X server is exactly `title`:
    nothing added by the toolkit or the program."""
    wait_for(f"a window titled exactly {title!r}", lambda: visible_windows("^" + re.escape(title) + "$"))


class Ui:
    """The program's windows as its accessibility tree shows them."""

    def __init__(self, pyatspi, desktop, artifacts):
        self.pyatspi = pyatspi
        self.desktop = desktop
        self.artifacts = artifacts

    def app(self):
        for candidate in self.pyatspi.Registry.getDesktop(0):
            if candidate is not None and candidate.name == "skribolo":
                return candidate
        return None

    def window(self, name, prefix=False, timeout=STEP_TIMEOUT):
        def find():
            app = self.app()
            for top in app or []:
                if top is None:
                    continue
                if top.name == name or (prefix and top.name.startswith(name)):
                    if top.getState().contains(self.pyatspi.STATE_SHOWING):
                        return top
            return None
        return wait_for(f"the window {name!r}", find, timeout=timeout)

    def shows(self, name):
        return any(top is not None and top.name == name and top.getState().contains(self.pyatspi.STATE_SHOWING)
                   for top in self.app())

    def gone(self, name):
        wait_for(f"the window {name!r} to close", lambda: not self.shows(name))

    def descendants(self, root):
        stack = [root]
        while stack:
            node = stack.pop()
            if node is None:
                continue
            yield node
            stack.extend(reversed(list(node)))

    def find(self, root, role, name=None, showing=True):
        def search():
            for node in self.descendants(root):
                if node.getRoleName() == role and (name is None or node.name == name):
                    if not showing or node.getState().contains(self.pyatspi.STATE_SHOWING):
                        return node
            return None
        return wait_for(f"{role} {name!r} in {root.name!r}", search)

    def all(self, root, role):
        return [n for n in self.descendants(root) if n.getRoleName() == role
                and n.getState().contains(self.pyatspi.STATE_SHOWING)]

    def dump(self, path):
        """Writes the program's tree, for reading after a failure."""
        with open(path, "w", encoding="utf-8") as out:
            stack = [(self.app(), 0)]
            while stack:
                node, depth = stack.pop()
                if node is None:
                    continue
                try:
                    states = node.getState()
                    flags = "".join(flag for flag, state in (("S", self.pyatspi.STATE_SHOWING),
                                                              ("F", self.pyatspi.STATE_FOCUSED),
                                                              ("C", self.pyatspi.STATE_CHECKED))
                                    if states.contains(state))
                    out.write(f"{'  ' * depth}{node.getRoleName()} {node.name!r} [{flags}]\n")
                    stack.extend((child, depth + 1) for child in reversed(list(node)))
                except Exception as error:
                    out.write(f"{'  ' * depth}(gone: {error})\n")

    def click(self, node):
        extents = node.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        check(extents.width > 0 and extents.height > 0, f"{node.name!r} has no area on screen")
        x, y = extents.x + extents.width // 2, extents.y + extents.height // 2
        xdotool("mousemove", "--sync", str(x), str(y), "click", "1")

    def click_until(self, node, what, predicate, attempts=3, each=3.0):
        """Clicks until `predicate` holds. The first click on the menu bar
        after a modal dialog that a menu command opened only ends the bar's
        menu mode (so it is under X without a window manager)."""
        for attempt in range(attempts):
            self.click(node)
            try:
                return wait_for(what, predicate, timeout=each)
            except Failure:
                if attempt == attempts - 1:
                    raise

    def menu(self, *path, until=None):
        """Picks a menu item with the mouse: the bar's item, then the popup's.
        A command on the bar itself names what it opens in `until`."""
        bar = self.find(self.window(MAIN_TITLE, prefix=True), "menu bar")
        item = self.find(bar, "menu item", path[0])
        if len(path) == 1:
            return self.click_until(item, f"{path[0]!r} to act", until)
        popup = self.find(item, "popup menu", showing=False)
        self.click_until(item, f"the menu {path[0]!r}",
                         lambda: popup.getState().contains(self.pyatspi.STATE_SHOWING))
        self.click(self.find(popup, "menu item", path[1]))

    def text_of(self, node):
        text = node.queryText()
        return text.getText(0, text.characterCount)

    def screenshot(self, node, name):
        from PIL import ImageGrab
        extents = node.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        image = ImageGrab.grab(xdisplay=self.desktop.display)
        box = (max(extents.x, 0), max(extents.y, 0),
               extents.x + extents.width, extents.y + extents.height)
        path = os.path.join(self.artifacts, name)
        image.crop(box).save(path)
        print(f"screenshot: {path}")


def is_bold(attributes):
    weight = attributes.get("weight", attributes.get("font-weight", "400"))
    return weight == "bold" or (weight.isdigit() and int(weight) >= 600)


def rtf_text(rtf):
    """The plain text of an RTF file: enough of a reader to compare words."""
    rtf = re.sub(r"\{\\(fonttbl|colortbl|stylesheet|info)[^{}]*(\{[^{}]*\}[^{}]*)*\}", "", rtf)
    out = []
    skip = 0
    uc = 1
    for token in re.finditer(r"\\'([0-9a-fA-F]{2})|\\u(-?\d+) ?|\\uc(\d+) ?|\\([a-z]+)(-?\d+)? ?|\\(.)|([{}])|([^\\{}\r\n])", rtf):
        hex_byte, unicode, new_uc, word, _, symbol, brace, char = token.groups()
        if new_uc is not None:
            uc = int(new_uc)
        elif unicode is not None:
            out.append(chr(int(unicode) % 65536))
            skip = uc
        elif skip and (hex_byte is not None or char is not None):
            skip -= 1
        elif hex_byte is not None:
            out.append(bytes([int(hex_byte, 16)]).decode("cp1250", "replace"))
        elif word in ("par", "line"):
            out.append("\n")
        elif symbol is not None and symbol in "\\{}":
            out.append(symbol)
        elif char is not None:
            out.append(char)
    return "".join(out)


def grab_screen(desktop, path):
    from PIL import ImageGrab
    ImageGrab.grab(xdisplay=desktop.display).save(path)


def close_box(title):
    """What a window manager's close box does: asks the window to close."""
    from Xlib import X, display, protocol
    connection = display.Display(os.environ["DISPLAY"])
    try:
        protocols = connection.intern_atom("WM_PROTOCOLS")
        delete = connection.intern_atom("WM_DELETE_WINDOW")
        # The program's own window, not a frame the window manager put round it.
        windows = [w for w in (connection.create_resource_object("window", int(i))
                               for i in visible_windows("^" + re.escape(title) + "$"))
                   if delete in (w.get_wm_protocols() or [])]
        check(len(windows) == 1, f"{len(windows)} windows named {title!r}")
        window = windows[0]
        message = protocol.event.ClientMessage(window=window, client_type=protocols,
                                               data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=X.NoEventMask)
        connection.flush()
    finally:
        connection.close()


def window_manager_running():
    from Xlib import X, display
    connection = display.Display(os.environ["DISPLAY"])
    try:
        root = connection.screen().root
        check_atom = connection.intern_atom("_NET_SUPPORTING_WM_CHECK")
        return root.get_full_property(check_atom, X.AnyPropertyType) is not None
    finally:
        connection.close()


def czech_keys():
    """Binds the Czech letters to spare key codes, so typing them changes no
    keyboard map (xdotool looks them up by their legacy key symbols)."""
    import unicodedata
    from Xlib import XK, display
    XK.load_keysym_group("latin2")
    accents = {"CARON": "caron", "ACUTE": "acute", "RING ABOVE": "ring"}
    pairs = []
    for small in "áčďéěíňóřšťúůýž":
        base, accent = re.fullmatch(r"LATIN SMALL LETTER (\w) WITH (.+)", unicodedata.name(small)).groups()
        legacy = [XK.string_to_keysym(base.lower() + accents[accent]),
                  XK.string_to_keysym(base + accents[accent])]
        pairs.append(legacy)
    connection = display.Display(os.environ["DISPLAY"])
    try:
        first = connection.display.info.min_keycode
        count = connection.display.info.max_keycode - first + 1
        mapping = connection.get_keyboard_mapping(first, count)
        spare = [first + i for i, syms in enumerate(mapping) if not any(syms)]
        check(len(spare) >= len(pairs), f"only {len(spare)} spare key codes")
        for code, syms in zip(spare, pairs):
            connection.change_keyboard_mapping(code, [syms + [0] * (len(mapping[0]) - 2)])
        connection.sync()
    finally:
        connection.close()


def overlap(a, b):
    """Whether two (x, y, width, height) rectangles share any pixel."""
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def extents(ui, node):
    e = node.queryComponent().getExtents(ui.pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def key(*keys):
    xdotool("key", "--clearmodifiers", "--delay", "40", *keys)


def type_text(text):
    # xdotool lends a spare key code to each letter missing from the keyboard
    # map; a shorter delay takes the code back before the program has read the
    # key. The Czech letters are given key codes of their own beforehand
    # (czech_keys), since under a window manager, which takes its keys anew at
    # every change of the map, even that delay loses letters. Plain ASCII needs
    # no such care.
    xdotool("type", "--delay", "30" if text.isascii() else "150", text)


class Scenario:
    def __init__(self, ui, desktop, work, pending):
        self.ui = ui
        self.desktop = desktop
        self.work = work
        self.pending = pending
        self.expected_failures = []
        self.unnamed = {}

    def expect(self, feature, condition, message):
        """A check of a feature that may not be built yet (see SKRIBOLO_E2E_PENDING)."""
        if condition:
            if feature in self.pending:
                print(f"XPASS [{feature}]: {message} — works now; drop {feature!r} from SKRIBOLO_E2E_PENDING")
            return
        if feature in self.pending:
            print(f"XFAIL [{feature}]: {message}")
            self.expected_failures.append(message)
            return
        raise Failure(message)

    def collect_unnamed(self, window, where):
        for node in self.ui.descendants(window):
            role = node.getRoleName()
            if (role not in ACTIONABLE_ROLES or node.name.strip()
                    or not node.getState().contains(self.ui.pyatspi.STATE_SHOWING)):
                continue
            # A combo box's own edit field is spoken as part of the combo box.
            if role == "text" and node.parent is not None and node.parent.getRoleName() == "combo box":
                continue
            path = []
            walk = node
            while walk is not None and walk != window:
                path.append(f"{walk.getRoleName()} {walk.name!r}#{walk.getIndexInParent()}")
                walk = walk.parent
            self.unnamed.setdefault(where, []).append(" > ".join(reversed(path)))

    # --- the steps ---

    def start(self):
        started = time.monotonic()
        self.desktop.launch_from_desktop_entry()
        wait_for("the splash", lambda: visible_windows("^" + SPLASH_TITLE.replace(".", "\\.")))
        splash_seen = time.monotonic()
        check(not visible_windows(f"^{MAIN_TITLE}$"), "the main window came with the splash")
        wait_for("the main window", lambda: visible_windows(f"^{MAIN_TITLE}$"), timeout=30)
        main_seen = time.monotonic()
        print(f"splash after {splash_seen - started:.2f} s, main window after {main_seen - started:.2f} s")
        check(main_seen - started >= 3.0, "the main window came before the three-second wait was over")
        check(not visible_windows("^" + SPLASH_TITLE.replace(".", "\\.")), "the splash is still shown")
        self.main = self.ui.window(MAIN_TITLE)

    def new_document(self):
        self.ui.menu("Soubor", "Nový")
        self.main = self.ui.window("Skribolo - Dokument 1")
        titled_exactly("Skribolo - Dokument 1")
        self.document = self.document_window("Dokument 1")
        status = self.status(self.document)
        self.expect("status-bar", len(status) == 3 and "Nezměněn" in status[0] and "1/1" in status[1]
                    and "100 %" in status[2],
                    f"a new document's status bar says {status} to a screen reader, not Nezměněn, 1/1 and 100 %")

    def document_window(self, name):
        # Qt reports the document windows as frames in the document area,
        # without the showing state.
        area = self.ui.find(self.main, "layered pane")
        return self.ui.find(area, "frame", name, showing=False)

    def status(self, document):
        """What a screen reader can say of each status panel: name and description."""
        bar = self.ui.find(document, "status bar")
        return [f"{label.name} {label.description}".strip() for label in self.ui.all(bar, "label")]

    def editor(self, document):
        return self.ui.find(document, "text")

    def type_and_format(self):
        editor = self.editor(self.document)
        self.ui.click(editor)
        type_text(CZECH_TEXT)
        wait_for("the typed text", lambda: self.ui.text_of(editor) == CZECH_TEXT, timeout=10)
        status = self.status(self.document)
        self.expect("status-bar", status and "Změněn" in status[0].split(),
                    f"after typing the status bar says {status} to a screen reader, not Změněn")
        # The first word selected with the keyboard, then bold and centred from the toolbar.
        key("ctrl+Home")
        key(*["shift+Right"] * len(BOLD_WORD))
        wait_for("the word selected", lambda: editor.queryText().getNSelections() == 1)
        toolbar = self.ui.find(self.main, "tool bar")
        for name in ("Bold", "Center"):
            button = self.ui.find(toolbar, "check box", name)
            self.ui.click(button)
            try:
                pressed = wait_for(f"{name!r} pressed", timeout=3,
                                   predicate=lambda: button.getState().contains(self.ui.pyatspi.STATE_CHECKED))
            except Failure:
                pressed = False
            self.expect("formatting", pressed, f"the toolbar button {name!r} is not down after its click")
        self.collect_unnamed(self.main, "main window with a document")
        self.ui.screenshot(self.main, "main-window.png")

    def paste_nothing(self):
        """Paste after emptying the clipboard: nothing happens, the program lives on."""
        editor = self.editor(self.document)
        self.ui.menu("Úpravy", "Vyprázdnit schránku")
        self.ui.click(editor)
        key("ctrl+v")
        self.ui.menu("Úpravy", "Vložit")
        # The program takes its input in order: once the caret has gone where
        # a later key sends it, both pastes are behind it.
        text = editor.queryText()
        key("ctrl+End")
        try:
            wait_for("the caret at the end of the text", lambda: text.caretOffset == text.characterCount)
        except Failure:
            check(self.desktop.app.poll() is None, "the program ended on a paste from the emptied clipboard")
            raise
        check(self.desktop.app.poll() is None, "the program ended on a paste from the emptied clipboard")
        check(self.ui.text_of(editor) == CZECH_TEXT,
              f"a paste of nothing changed the text to {self.ui.text_of(editor)!r}")

    def find_in_second_document(self):
        """A second document from a name typed without its extension: its window
        inside the area, down and right of the first; the font box shows its
        font. A match found from the find dialog shows, the dialog still open;
        F3 goes on; finding leaves the document unchanged, so Ctrl+W closes it
        without a question."""
        path = os.path.join(self.work, "hledani")
        lines = [f"{n:03d} " + "slovo " * 8 + ("cíl" if n in (120, 150) else "nic") + " konec"
                 for n in range(200)]
        body = "\\par\n".join(line.encode("cp1250").decode("latin-1").translate(
            {c: f"\\'{c:02x}" for c in range(128, 256)}) for line in lines)
        with open(path, "w", encoding="latin-1") as f:
            f.write("{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Liberation Mono;}}\\f0 " + body + "\\par}")
        first = self.document
        self.choose_file("Otevřít", path)
        second = self.document_window("hledani")
        area = extents(self.ui, self.ui.find(self.main, "layered pane"))
        a, b = extents(self.ui, first), extents(self.ui, second)
        print(f"document area {area}, first window {a}, second {b}")
        for name, e in (("first", a), ("second", b)):
            check(e[0] >= area[0] and e[1] >= area[1] and e[0] + e[2] <= area[0] + area[2]
                  and e[1] + e[3] <= area[1] + area[3], f"the {name} document window {e} leaves the area {area}")
        check(b[0] > a[0] and b[1] > a[1], f"the second window {b} is not down and right of the first {a}")
        toolbar = self.ui.find(self.main, "tool bar")
        wait_for("the font box to show the opened text's font",
                 lambda: self.ui.all(toolbar, "combo box")[0].name == "Liberation Mono", timeout=5)

        editor = self.editor(second)
        self.ui.click(editor)
        key("ctrl+f")
        dialog = self.ui.window("Najít")
        type_text("cíl")
        key("Return")
        text = editor.queryText()

        def selected(offset):
            if text.getNSelections() != 1:
                return False
            start, end = text.getSelection(0)
            return start == offset and end - start == 3 and text.getText(start, end) == "cíl"
        whole = self.ui.text_of(editor)
        first_match = whole.index("cíl")
        wait_for("the first match selected", lambda: selected(first_match))
        wait_for("the editor to have the focus",
                 lambda: editor.getState().contains(self.ui.pyatspi.STATE_FOCUSED), timeout=5)
        check(dialog.getState().contains(self.ui.pyatspi.STATE_SHOWING), "the find dialog closed")
        match = text.getRangeExtents(first_match, first_match + 3, self.ui.pyatspi.DESKTOP_COORDS)
        check(not overlap(match, extents(self.ui, dialog)),
              f"the find dialog {extents(self.ui, dialog)} covers the match {match}")
        from PIL import ImageGrab

        def highlight():
            shot = ImageGrab.grab(xdisplay=self.desktop.display).convert("RGB")
            pixels = list(shot.crop((match[0], match[1], match[0] + match[2], match[1] + match[3])).getdata())
            return sum(1 for r, g, bl in pixels if bl > r + 60), len(pixels)
        # Painted when the screen shows it, however long that takes.
        try:
            wait_for("the match painted selected", lambda: (lambda h, n: h * 3 >= n)(*highlight()), timeout=5)
        except Failure:
            pass
        highlighted, total = highlight()
        self.ui.screenshot(self.main, "find-match.png")
        check(highlighted * 3 >= total,
              f"the match is not shown selected: {highlighted} of {total} pixels in the highlight")

        key("F3")
        wait_for("F3 to select the next match", lambda: selected(whole.index("cíl", first_match + 1)))
        status = self.status(second)
        check(status and "Nezměněn" in status[0].split(), f"finding changed the document: {status}")

        # The dialog belongs to its document: out of sight while the other one
        # is in front (picked from "Okno"), back with its own.
        self.ui.menu("Okno", "1 dokument.rtf")
        wait_for("the first document in front", lambda: self.ui.window("Skribolo - dokument.rtf", timeout=1))
        wait_for("the find dialog to step aside",
                 lambda: not dialog.getState().contains(self.ui.pyatspi.STATE_SHOWING), timeout=5)
        self.ui.menu("Okno", "2 hledani")
        wait_for("the find dialog back with its document",
                 lambda: dialog.getState().contains(self.ui.pyatspi.STATE_SHOWING), timeout=5)
        wait_for("the editor to have the keys",
                 lambda: editor.getState().contains(self.ui.pyatspi.STATE_FOCUSED), timeout=5)
        key("ctrl+w")
        wait_for("Ctrl+W to close the document", lambda: self.ui.window("Skribolo - dokument.rtf", timeout=1))
        self.ui.gone("Najít")

    def formatting_of(self, editor):
        """(weight of the first word, weight after it, alignment) as the tree reports them."""
        text = editor.queryText()
        first = dict(a.split(":", 1) for a in text.getAttributeRun(1, False)[0])
        rest = dict(a.split(":", 1) for a in text.getAttributeRun(len(BOLD_WORD) + 2, False)[0])
        return first, rest

    def choose_file(self, item, path):
        """Runs a Soubor command whose file dialog takes `path`; returns the file's name."""
        self.ui.menu("Soubor", item)
        # The file name field has the focus when the dialog opens; it may hold
        # the last name chosen.
        wait_for(f"the dialog of {item!r}", lambda: self._dialog_in(self.ui.app()))
        key("ctrl+a")
        type_text(path)
        key("Return")
        name = os.path.basename(path)
        self.main = self.ui.window(f"Skribolo - {name}")
        return name

    def save_as(self, path):
        self.choose_file("Uložit jako...", path)
        wait_for(f"{path} written", lambda: os.path.exists(path))

    def _dialog_in(self, app):
        for top in app:
            if top is not None and top.getRoleName() in ("dialog", "file chooser") \
                    and top.getState().contains(self.ui.pyatspi.STATE_SHOWING):
                return top
        return None

    def check_rtf(self, path):
        with open(path, "rb") as f:
            rtf = f.read().decode("latin-1")
        check(rtf.startswith("{\\rtf"), f"{path} is not RTF")
        text = rtf_text(rtf)
        check(CZECH_TEXT in text, f"{path} reads {text!r}, not {CZECH_TEXT!r}")
        self.expect("formatting", re.search(r"\\b(?![a-z])(?!0)", rtf), f"{path} has no bold text (\\b)")
        self.expect("formatting", re.search(r"\\qc(?![a-z])", rtf), f"{path} has no centred paragraph (\\qc)")

    def close_document(self):
        self.ui.menu("Soubor", "Zavřít")
        wait_for("the caption without a document",
                 lambda: self.ui.window(MAIN_TITLE) and not list(self.ui.find(self.ui.window(MAIN_TITLE), "layered pane")))
        self.main = self.ui.window(MAIN_TITLE)

    def reopen(self, path):
        name = self.choose_file("Otevřít", path)
        document = self.document_window(name)
        editor = self.editor(document)
        check(self.ui.text_of(editor) == CZECH_TEXT,
              f"the reopened document reads {self.ui.text_of(editor)!r}")
        first, rest = self.formatting_of(editor)
        print(f"reopened: first word {first}, rest {rest}")
        self.expect("formatting", is_bold(first),
                    f"the reopened first word is not bold: {first}")
        check(not is_bold(rest), f"bold spread past the first word: {rest}")
        self.expect("formatting", first.get("justification") == "center",
                    f"the reopened paragraph is not centred: {first}")
        self.document = document

    def encrypt_and_decrypt(self):
        plain = os.path.join(self.work, "tajne.bin")
        secret = os.path.join(self.work, "tajne.sif")
        original = bytes(range(256)) * 64 + "Šifrovaný text".encode()
        with open(plain, "wb") as f:
            f.write(original)

        # "Ši&frování" shares its letter with "&Formát": the second Alt+F
        # highlights it, Enter opens it.
        key("alt+f")
        format_menu = self.ui.find(self.ui.find(self.main, "menu bar"), "menu item", "Formát")
        wait_for("Alt+F to open Formát", lambda: self.ui.find(format_menu, "popup menu", showing=False)
                 .getState().contains(self.ui.pyatspi.STATE_SHOWING), timeout=5)
        key("alt+f")
        time.sleep(0.3)
        check(not visible_windows("^" + re.escape(ENCRYPTION_TITLE) + "$"),
              "Alt+F ran the encryption command instead of highlighting it")
        key("Return")
        dialog = self.ui.window(ENCRYPTION_TITLE)
        # Into a separate file with the one-key cipher and a typed key.
        self.fill(dialog, "Soubor pro šifrování/dešifrování", plain)
        self.fill(dialog, "Výstupní soubor uložit zvlášť jako", secret)
        titled_exactly(ENCRYPTION_TITLE)
        self.ui.click(self.ui.find(dialog, "radio button", "Šifra s 1 klíčem"))
        self.fill_combo(dialog, "Vyberte 1. klíč", "12345678")
        self.ui.click(self.ui.find(dialog, "radio button", "Šifra s 2 klíči"))
        self.ui.find(dialog, "text", "Vložte 2. klíč")
        self.collect_unnamed(dialog, "encryption dialog")
        self.ui.screenshot(dialog, "encryption-dialog.png")
        self.ui.click(self.ui.find(dialog, "radio button", "Šifra s 1 klíčem"))
        self.ui.click(self.ui.find(dialog, "push button", "Zašifruj"))
        self.answer_box("Soubor byl úspěšně zašifrován.", "OK", title="Information")
        with open(secret, "rb") as f:
            encrypted = f.read()
        check(len(encrypted) == len(original) and encrypted != original,
              "the encrypted file is not a transformed copy of the same length")
        with open(plain, "rb") as f:
            check(f.read() == original, "encrypting into a separate file changed the input")

        # Back in place: the output field emptied, the same cipher and key.
        self.fill(dialog, "Soubor pro šifrování/dešifrování", secret)
        self.fill(dialog, "Výstupní soubor uložit zvlášť jako", "")
        self.ui.click(self.ui.find(dialog, "push button", "Dešifruj"))
        self.answer_box("Soubor byl úspěšně dešifrován.", "OK")
        with open(secret, "rb") as f:
            check(f.read() == original, "decrypting in place did not give the original back")

        # The commands come back once the run has ended.
        encrypt = self.ui.find(dialog, "push button", "Zašifruj")
        wait_for("the encryption dialog to take commands again",
                 lambda: encrypt.getState().contains(self.ui.pyatspi.STATE_SENSITIVE))
        self.close_until_gone(ENCRYPTION_TITLE)

    def close_until_gone(self, title):
        """Clicks the window's close box until the window has gone, as a user
        would: the dialog refuses to close until the command whose message
        was just answered has returned, which it may not have yet."""
        asked = [None]

        def gone():
            if not self.ui.shows(title):
                return True
            if asked[0] is None or time.monotonic() - asked[0] > 1.0:
                asked[0] = time.monotonic()
                close_box(title)
            return False
        wait_for(f"the window {title!r} to close", gone)

    def fill(self, dialog, name, value):
        field = self.ui.find(dialog, "text", name)
        self.ui.click(field)
        key("ctrl+a", "BackSpace")
        if value:
            type_text(value)
        wait_for(f"{name!r} to read {value!r}", lambda: self.ui.text_of(field) == value, timeout=10)

    def fill_combo(self, dialog, name, value):
        combo = self.ui.find(dialog, "combo box", name)
        field = self.ui.find(combo, "text")
        self.ui.click(field)
        key("ctrl+a", "BackSpace")
        type_text(value)
        wait_for(f"{name!r} to read {value!r}", lambda: self.ui.text_of(field) == value, timeout=10)

    def answer_box(self, text, button, title=None):
        def box():
            for top in self.ui.app():
                if top is None or not top.getState().contains(self.ui.pyatspi.STATE_SHOWING):
                    continue
                for node in self.ui.descendants(top):
                    if node.getRoleName() == "label" and node.name == text:
                        return top
            return None
        found = wait_for(f"the message {text!r}", box, timeout=60)
        if title:
            titled_exactly(title)
        buttons = [b.name for b in self.ui.all(found, "push button")]
        self.ui.click(self.ui.find(found, "push button", button))
        # While the box is up, the window beneath it takes no close request.
        if self.desktop.app.poll() is None:
            wait_for(f"the message {text!r} to close",
                     lambda: self.desktop.app.poll() is not None
                     or not found.getState().contains(self.ui.pyatspi.STATE_SHOWING))
        return found, buttons

    def about_box(self):
        self.ui.menu("Nápověda", "O aplikaci")
        about = self.ui.window(ABOUT_TITLE)
        self.collect_unnamed(about, "about box")
        self.ui.screenshot(about, "about-box.png")
        self.ui.click(self.ui.find(about, "push button", "OK"))
        self.ui.gone(ABOUT_TITLE)

    def main_window_place(self):
        return extents(self.ui, self.ui.window(MAIN_TITLE, prefix=True))

    def exit_with_confirmation(self):
        # Moved and resized, the window comes back so at the next start.
        window = wait_for("the main window's id", lambda: visible_windows(f"^{MAIN_TITLE} - "))[0]
        xdotool("windowsize", window, "900", "640")
        xdotool("windowmove", window, "60", "40")
        wait_for("the main window moved and resized",
                 lambda: self.main_window_place()[2:] == (900, 640) and self.main_window_place()[:2] != (0, 0),
                 timeout=5)
        time.sleep(0.3)
        self.left_at = self.main_window_place()
        # Cancel first: the program goes on with its document.
        self.ui.menu("Soubor", "Konec")
        _, buttons = self.answer_box(EXIT_QUESTION, "Zrušit", title="Confirm")
        check("OK" in buttons and "Zrušit" in buttons,
              f"the exit question's buttons are {buttons}, not Qt's Czech OK and Zrušit")
        check(self.desktop.app.poll() is None, "the program ended although the exit was cancelled")
        self.ui.window("Skribolo - ", prefix=True)
        self.ui.menu("Soubor", "Konec")
        self.answer_box(EXIT_QUESTION, "OK")
        try:
            code = self.desktop.app.wait(timeout=STEP_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end after the exit was confirmed")
        check(code == 0, f"the program ended with exit code {code}")

    # --- a crash and the restore after it ---

    def recovery_files(self):
        folder = os.path.join(self.work, "home", ".local", "state", "skribolo", "recovery")
        found = []
        for root, _, files in os.walk(folder):
            found += [os.path.join(root, f) for f in files if f.endswith(".rtf")]
        return found

    def recovery_has_bold(self):
        for path in self.recovery_files():
            try:
                with open(path, "rb") as f:
                    if re.search(rb"\\b(?![a-z0-9])", f.read()):
                        return True
            except FileNotFoundError:  # replaced while being read
                pass
        return False

    def crash_while_editing(self):
        """Types into a new document, waits past the autosave and kills the program."""
        self.start()
        place = wait_for("the main window where it was left",
                         lambda: self.main_window_place() == self.left_at and self.left_at, timeout=5)
        print(f"main window left at {self.left_at}, back at {place}")
        self.new_document()
        editor = self.editor(self.document)
        self.ui.click(editor)
        type_text(RECOVERY_TEXT)
        wait_for("the typed text", lambda: self.ui.text_of(editor) == RECOVERY_TEXT, timeout=10)
        key("ctrl+Home")
        key(*["shift+Right"] * len(RECOVERY_BOLD))
        key("ctrl+b")
        wait_for("the recovery file", lambda: self.recovery_files(), timeout=15)
        # Nothing was bold before Ctrl+B: a bold word in the copy is that change on disk.
        wait_for("the bold word in the recovery file", self.recovery_has_bold, timeout=15)
        os.killpg(self.desktop.app.pid, signal.SIGKILL)
        self.desktop.app.wait(timeout=STEP_TIMEOUT)
        check(self.recovery_files(), "the recovery file went with the killed program")

    def question(self, beginning):
        """The window showing a label that starts with `beginning`, if any."""
        for top in self.ui.app():
            if top is None or not top.getState().contains(self.ui.pyatspi.STATE_SHOWING):
                continue
            for node in self.ui.descendants(top):
                if node.getRoleName() == "label" and node.name.startswith(beginning):
                    return top
        return None

    def restore_after_crash(self):
        self.start()
        box = wait_for("the restore question", lambda: self.question(RESTORE_QUESTION), timeout=30)
        buttons = [b.name for b in self.ui.all(box, "push button")]
        check({"Ano", "Ne", "Později"} <= set(buttons), f"the restore question offers {buttons}")
        self.ui.screenshot(box, "restore-question.png")
        self.ui.click(self.ui.find(box, "push button", "Ano"))
        self.main = self.ui.window("Skribolo - Dokument 1")
        self.document = self.document_window("Dokument 1")
        editor = self.editor(self.document)
        check(self.ui.text_of(editor) == RECOVERY_TEXT,
              f"the restored document reads {self.ui.text_of(editor)!r}")
        text = editor.queryText()
        first = dict(a.split(":", 1) for a in text.getAttributeRun(1, False)[0])
        rest = dict(a.split(":", 1) for a in text.getAttributeRun(len(RECOVERY_BOLD) + 2, False)[0])
        check(is_bold(first) and not is_bold(rest), f"the restored formatting is {first} then {rest}")
        status = self.status(self.document)
        check(status and "Změněn" in status[0].split(), f"the restored document's status is {status}")
        # A confirmed exit loses nothing: the unsaved document stays for the next start.
        self.ui.menu("Soubor", "Konec")
        self.answer_box(EXIT_QUESTION, "OK")
        check(self.desktop.app.wait(timeout=STEP_TIMEOUT) == 0, "the program did not end cleanly")
        check(self.recovery_files(), "the exit threw the unsaved document's recovery file away")

    def discard_left_at_exit(self):
        """The next start says the changes were left at exit; "Ne" drops them."""
        self.start()
        box = wait_for("the question about changes left at exit", lambda: self.question(LEFT_AT_EXIT), timeout=30)
        self.ui.screenshot(box, "left-at-exit-question.png")
        self.ui.click(self.ui.find(box, "push button", "Ne"))
        self.main = self.ui.window(MAIN_TITLE)
        wait_for("the recovery file to go", lambda: not self.recovery_files(), timeout=10)
        self.ui.menu("Soubor", "Konec")
        check(self.desktop.app.wait(timeout=STEP_TIMEOUT) == 0, "the program did not end cleanly")
        check(not self.recovery_files(), f"recovery files left after a normal end: {self.recovery_files()}")


# Controls allowed to have no accessible name, by their place in the tree.
# Any other unnamed control fails the run.
KNOWN_UNNAMED = set()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--work")
    args = parser.parse_args()
    pending = {p.strip() for p in os.environ.get("SKRIBOLO_E2E_PENDING", "").split(",") if p.strip()}

    def on_alarm(signum, frame):
        raise Timeout(f"the whole run took longer than {RUN_TIMEOUT} s")
    signal.signal(signal.SIGALRM, on_alarm)
    signal.alarm(RUN_TIMEOUT)

    os.makedirs(args.artifacts, exist_ok=True)
    work = args.work or tempfile.mkdtemp(prefix="skribolo-e2e-")
    if os.path.exists(work):
        shutil.rmtree(work)
    os.makedirs(work)
    try:
        with Desktop(os.path.abspath(args.prefix), work) as desktop:
            import gi
            gi.require_version("Atspi", "2.0")
            from gi.repository import Atspi
            import pyatspi
            Atspi.set_timeout(5000, 15000)
            ui = Ui(pyatspi, desktop, args.artifacts)
            scenario = Scenario(ui, desktop, work, pending)
            document = os.path.join(work, "dokument.rtf")
            steps = [
                ("start: splash, then the main window", scenario.start),
                ("New", scenario.new_document),
                ("type Czech text, bold and centre a word", scenario.type_and_format),
                ("paste after emptying the clipboard", scenario.paste_nothing),
                ("Save As", lambda: scenario.save_as(document)),
                ("the saved RTF", lambda: scenario.check_rtf(document)),
                ("close the document", scenario.close_document),
                ("open it again", lambda: scenario.reopen(document)),
                ("a second document: its place, find, F3, Ctrl+W", scenario.find_in_second_document),
                ("encrypt and decrypt a file", scenario.encrypt_and_decrypt),
                ("the about box", scenario.about_box),
                ("exit with the confirmation", scenario.exit_with_confirmation),
                ("type, then the program killed", scenario.crash_while_editing),
                ("the next start restores the document", scenario.restore_after_crash),
                ("the start after an exit offers what was left; Ne drops it", scenario.discard_left_at_exit),
            ]
            for title, step in steps:
                print(f"--- {title}")
                sys.stdout.flush()
                try:
                    step()
                except (Failure, Timeout):
                    tree = os.path.join(args.artifacts, "failed-tree.txt")
                    ui.dump(tree)
                    grab_screen(desktop, os.path.join(args.artifacts, "failed-screen.png"))
                    print(f"the program's tree: {tree}")
                    raise

            missing = [(where, path) for where, paths in scenario.unnamed.items() for path in paths]
            for where, path in missing:
                known = (where, path) in KNOWN_UNNAMED
                print(f"{'known gap' if known else 'NEW'}: unnamed control in the {where}: {path}")
            new = [m for m in missing if m not in KNOWN_UNNAMED]
            check(not new, f"{len(new)} control(s) a user can act on have no accessible name")
            if scenario.expected_failures:
                print(f"{len(scenario.expected_failures)} expected failure(s) of pending features")
    except (Failure, Timeout) as error:
        print(f"FAILED: {error}", file=sys.stderr)
        return 1
    finally:
        signal.alarm(0)
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)
    print("end-to-end scenario passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
