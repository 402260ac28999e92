#!/usr/bin/python3
# The running window as a screen reader sees it: the real `tukpress` on its own Xvfb and session
# bus, with the AT-SPI bus of at-spi2-core, read through pyatspi. Every control the tests and
# the self-test find by object name is found here by its role and name; buttons are pressed
# through the Action interface: "设置" opens the settings dialog and its "取消" closes it,
# "开始编码" compresses the queued clip, and the finished row's own "播放输出文件" button (an
# accessible child of the row, which a delegate paints) hands the output to xdg-open.
#
#   check-accessibility.py TUKPRESS SOURCE_DIR
import os
import subprocess
import sys
import tempfile
import time

program, source = sys.argv[1:3]
failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, file=sys.stderr)


def wait_for(condition, what, limit=300):
    """Polls until condition() is true; the limit only keeps a broken run from hanging."""
    end = time.monotonic() + limit
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise SystemExit("FAIL: gave up waiting for " + what)
        time.sleep(0.1)


def start_line(command, env):
    """Starts a server that prints one line once it is ready (a display number, a bus address)."""
    process = subprocess.Popen(command, stdout=subprocess.PIPE, env=env, text=True)
    line = process.stdout.readline().strip()
    if not line:
        raise SystemExit("FAIL: %s did not start" % command[0])
    return process, line


work = tempfile.TemporaryDirectory(prefix="tuk-a11y-")
home = work.name
for folder in (".config", ".local/share", ".cache", ".local/state", "runtime", "bin", "media"):
    os.makedirs(os.path.join(home, folder), exist_ok=True)
os.chmod(os.path.join(home, "runtime"), 0o700)

session = dict(os.environ)
session.update({
    "HOME": home,
    "XDG_CONFIG_HOME": home + "/.config",
    "XDG_DATA_HOME": home + "/.local/share",
    "XDG_CACHE_HOME": home + "/.cache",
    "XDG_STATE_HOME": home + "/.local/state",
    "XDG_RUNTIME_DIR": home + "/runtime",
})
for name in ("WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_DOCUMENTS_DIR", "AT_SPI_BUS"):
    session.pop(name, None)

servers = []
program_process = None
try:
    xvfb, display = start_line(["Xvfb", "-displayfd", "1", "-screen", "0", "1600x1000x24",
                                "-nolisten", "tcp", "-noreset"], session)
    servers.append(xvfb)
    session["DISPLAY"] = ":" + display
    bus, address = start_line(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                              session)
    servers.append(bus)
    session["DBUS_SESSION_BUS_ADDRESS"] = address
    # The accessibility bus first: a program that finds none running does not announce itself.
    subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                    "/org/a11y/bus", "org.a11y.Bus.GetAddress"], env=session, check=True,
                   stdout=subprocess.DEVNULL)
    os.environ.update({k: session[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")})
    import pyatspi  # noqa: E402 (reads the bus addresses above when it loads)
    from gi.repository import GLib  # noqa: E402

    clip = os.path.join(home, "media", "clip.mp4")
    subprocess.run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10",
                    "-f", "lavfi", "-i", "sine=frequency=440", "-t", "1", "-c:v", "mpeg4",
                    "-c:a", "aac", clip], check=True)
    opened = os.path.join(home, "opened.txt")
    xdg_open = os.path.join(home, "bin", "xdg-open")
    with open(xdg_open, "w", encoding="utf-8") as script:
        script.write("#!/bin/sh\nprintf '%%s\\n' \"$@\" >> '%s'\n" % opened)
    os.chmod(xdg_open, 0o755)

    environment = dict(session)
    environment.update({
        "PATH": os.path.join(home, "bin") + ":" + session.get("PATH", "/usr/bin:/bin"),
        "QT_QPA_PLATFORM": "xcb",
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        "TUKPRESS_LANG": "zh",
        "ASAN_OPTIONS": session.get("ASAN_OPTIONS", "") + ":strict_string_checks=0",
        "LSAN_OPTIONS": "suppressions=%s/tests/window_process/xcb-lsan.supp" % source,
    })
    program_process = subprocess.Popen([program, clip], env=environment)

    def descendants(node):
        """The nodes below `node` with their role and name, skipping any that leave the tree
        (a closing dialog) while it is read."""
        try:
            children = [node.getChildAtIndex(i) for i in range(node.childCount)]
        except GLib.Error:
            return
        for child in children:
            try:
                role, name = child.getRole(), child.name
            except (GLib.Error, AttributeError):
                continue
            yield child, role, name
            yield from descendants(child)

    def application():
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.get_process_id() == program_process.pid:
                return app
        return None

    def find(root, role, name=None, contains=None):
        for node, node_role, node_name in descendants(root):
            if node_role != role:
                continue
            if name is not None and node_name != name:
                continue
            if contains is not None and contains not in node_name:
                continue
            return node
        return None

    def labelled_by(node):
        names = []
        for relation in node.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
        return names

    def has(node, state):
        return node.getState().contains(state)

    def press(node):
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if "Press" not in names:
            raise SystemExit("FAIL: '%s' has no Press action: %s" % (node.name, names))
        action.doAction(names.index("Press"))

    app = wait_for(application, "the window on the accessibility bus")
    row = wait_for(lambda: find(app, pyatspi.ROLE_LIST_ITEM, contains="clip.mp4"),
                   "the queued clip's row")

    # objectName, role, name, shown now. A combo box is named by the caption that labels it
    # (its own name is its current item), as screen readers read combo boxes.
    controls = [
        ("add-files", pyatspi.ROLE_PUSH_BUTTON, "添加文件", True),
        ("clear", pyatspi.ROLE_PUSH_BUTTON, "清空列表", True),
        ("retry", pyatspi.ROLE_PUSH_BUTTON, "重试所选", True),
        ("settings", pyatspi.ROLE_PUSH_BUTTON, "设置", True),
        ("start", pyatspi.ROLE_PUSH_BUTTON, "开始编码", True),
        ("stop", pyatspi.ROLE_PUSH_BUTTON, "停止", True),
        ("task-list", pyatspi.ROLE_LIST, "任务列表", True),
        ("task-count", pyatspi.ROLE_LABEL, "1 项", True),
        ("task-list-help", pyatspi.ROLE_PUSH_BUTTON, "查看说明", True),
        ("preset", pyatspi.ROLE_COMBO_BOX, "压缩预设", True),
        ("rate-bitrate", pyatspi.ROLE_CHECK_BOX, "固定码率", True),
        ("rate-crf", pyatspi.ROLE_CHECK_BOX, "CRF", True),
        ("custom-bitrate", pyatspi.ROLE_TEXT, "目标码率", False),
        ("custom-crf", pyatspi.ROLE_TEXT, "CRF 值", False),
        ("custom-framerate", pyatspi.ROLE_TEXT, "自定帧率", False),
        ("custom-audio-codec", pyatspi.ROLE_COMBO_BOX, "自定音频编码", False),
        ("custom-audio-bitrate", pyatspi.ROLE_TEXT, "自定音频码率", False),
        ("lut1-strength-button", pyatspi.ROLE_PUSH_BUTTON, "设置 LUT1 强度", True),
        ("lut1-file", pyatspi.ROLE_PUSH_BUTTON, "选择 LUT1 文件", True),
        ("output-path", pyatspi.ROLE_TEXT, "输出路径", True),
        ("path-templates", pyatspi.ROLE_PUSH_BUTTON, "选择输出路径模板", True),
        ("output-folder", pyatspi.ROLE_PUSH_BUTTON, "选择输出路径", True),
        ("overwrite", pyatspi.ROLE_CHECK_BOX, "覆盖同名文件", True),
        ("replace-source", pyatspi.ROLE_CHECK_BOX, "替换原文件", True),
        ("check-frames", pyatspi.ROLE_CHECK_BOX, "画面检查", True),
        ("progress", pyatspi.ROLE_PROGRESS_BAR, "编码进度", True),
        ("status-line", pyatspi.ROLE_LABEL, "状态", True),
    ]
    for object_name, role, name, shown in controls:
        candidates = [n for n, r, n_name in descendants(app) if r == role
                      and (n_name == name or (role == pyatspi.ROLE_COMBO_BOX
                                              and name in labelled_by(n)))]
        if not candidates:
            fail("%s: no %s named '%s'" % (object_name, pyatspi.Role(role), name))
        elif shown and not any(has(n, pyatspi.STATE_SHOWING) for n in candidates):
            fail("%s: '%s' is in the tree but not shown" % (object_name, name))

    # A dialog opened and closed by its buttons.
    press(find(app, pyatspi.ROLE_PUSH_BUTTON, "设置"))
    dialog = wait_for(lambda: find(app, pyatspi.ROLE_DIALOG), "the settings dialog")
    if not find(dialog, pyatspi.ROLE_TEXT, "ffmpeg"):
        fail("the settings dialog has no text box named 'ffmpeg'")
    press(wait_for(lambda: find(dialog, pyatspi.ROLE_PUSH_BUTTON, "取消"), "'取消'"))
    wait_for(lambda: find(app, pyatspi.ROLE_DIALOG) is None, "the settings dialog to close")

    # A run started by its button; the finished row's buttons are its children.
    if find(row, pyatspi.ROLE_PUSH_BUTTON) is not None:
        fail("a row that has no output shows buttons")
    press(find(app, pyatspi.ROLE_PUSH_BUTTON, "开始编码"))

    def row_button(name):
        # The row gains its buttons as it finishes: read it afresh.
        app.clear_cache()
        current = find(app, pyatspi.ROLE_LIST_ITEM, contains="clip.mp4")
        button = current and find(current, pyatspi.ROLE_PUSH_BUTTON, name)
        return button if button and has(button, pyatspi.STATE_ENABLED) else None

    play = wait_for(lambda: row_button("播放输出文件"), "the finished row's play button")
    reveal = row_button("打开输出文件所在目录")
    if reveal is None:
        fail("the finished row has no button '打开输出文件所在目录'")
    list_node = find(app, pyatspi.ROLE_LIST, "任务列表")
    finished = find(list_node, pyatspi.ROLE_LIST_ITEM, contains="clip.mp4")
    if play.parent is None or play.parent.name != finished.name:
        fail("the play button's parent is not its row")
    press(play)
    output = wait_for(lambda: os.path.exists(opened) and open(opened, encoding="utf-8").read(),
                      "xdg-open to be given the output").strip()
    if not output.endswith(".mp4") or output == clip or not os.path.isfile(output):
        fail("the play button opened '%s', not the compressed clip" % output)
finally:
    if program_process is not None:
        program_process.terminate()
        try:
            program_process.wait(60)
        except subprocess.TimeoutExpired:
            program_process.kill()
            program_process.wait()
    for server in reversed(servers):
        server.terminate()
        server.wait()

if failures:
    sys.exit(1)
print("accessibility: every control found by role and name; the dialog, the run and the row's "
      "play button worked through the Action interface")
