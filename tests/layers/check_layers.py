"""The layers hold: code of a layer compiles against its own headers and those of the layers
below it, and an include that points upward does not compile; only the renderer's state half
(app) and the render layer reach the GL table; and no header hands the program a GL function to
call around the table.

Each probe is a one-line source compiled (syntax only) with the very command the build uses
for a real source of that layer, taken from the build's compile_commands.json, so the probe
sees exactly the include folders that layer's code sees.

Usage: check_layers.py <build directory>   (from CMake: the build's own)
"""
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SRC = os.path.join(ROOT, "src")

# Lowest first, as src/CMakeLists.txt links them.
LAYERS = ["math", "app", "assets", "render", "game"]
# The layers whose code calls GL, through the table (gl/GLFunctions.h); in the shell, only the
# renderer's state half does.
GL_CALLERS = {"app", "render"}
GL_CALLERS_IN_APP = {"Renderer.cpp"}


def some_header(layer):
    folder = os.path.join(SRC, layer, "include", layer)
    return f"{layer}/{sorted(n for n in os.listdir(folder) if n.endswith('.h'))[0]}"


def all_headers(layer):
    folder = os.path.join(SRC, layer, "include", layer)
    return [f"{layer}/{n}" for n in sorted(os.listdir(folder)) if n.endswith(".h")]


def compile_command(commands, layer):
    """The build's command for one source of the layer, as an argument list."""
    for entry in commands:
        path = os.path.realpath(entry["file"])
        if path.startswith(os.path.join(SRC, layer) + os.sep) and path.endswith(".cpp"):
            words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
            return entry["directory"], words, path
    raise SystemExit(f"check_layers: no source of src/{layer} in compile_commands.json")


def probe(command, text, scratch, name):
    """Compiles text as that source would be; (compiled, compiler output)."""
    directory, words, source = command
    path = os.path.join(scratch, name + ".cpp")
    with open(path, "w") as out:
        out.write(text)
    args = []
    skip = False
    for word in words:
        if skip:
            skip = False
            continue
        if word in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if word in ("-c", "-MD", "-MMD") or os.path.realpath(
                os.path.join(directory, word)) == source:
            continue
        args.append(word)
    run = subprocess.run(args + ["-fsyntax-only", path], cwd=directory, capture_output=True,
                         text=True, timeout=120)
    return run.returncode == 0, run.stdout + run.stderr


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    listing = os.path.join(sys.argv[1], "compile_commands.json")
    if not os.path.exists(listing):
        print(f"skipped: no {listing} (the presets set CMAKE_EXPORT_COMPILE_COMMANDS)")
        return 77
    with open(listing) as f:
        commands = json.load(f)
    cases = []  # (description, layer, source text, should compile, expected text in errors)
    for rank, layer in enumerate(LAYERS):
        own_and_below = "".join(f'#include "{h}"\n' for below in LAYERS[:rank + 1]
                                for h in all_headers(below))
        cases.append((f"{layer} includes its own headers and those below it", layer,
                      own_and_below, True, None))
        for above in LAYERS[rank + 1:]:
            header = some_header(above)
            cases.append((f"{layer} includes {header}, a layer above it", layer,
                          f'#include "{header}"\n', False, header))
        gl = layer in GL_CALLERS
        cases.append((f"{layer} {'reaches' if gl else 'does not reach'} the GL table", layer,
                      '#include "gl/GLFunctions.h"\n', gl, None if gl else "gl/GLFunctions.h"))
        # Every header of the layer and below (and SDL's, from the shell up), then a GL call:
        # none of them may declare GL's own functions, or the call would go around the table.
        sdl = "#include <SDL.h>\n" if rank > 0 else ""
        cases.append((f"{layer} finds no GL function outside the table", layer,
                      own_and_below + sdl + "void probe() { glEnable(0x0B71); }\n", False,
                      "glEnable"))

    failures = []
    # Within the shell the build cannot tell the renderer from the rest: the sources say.
    for name in sorted(os.listdir(os.path.join(SRC, "app"))):
        path = os.path.join(SRC, "app", name)
        if os.path.isfile(path) and name not in GL_CALLERS_IN_APP:
            with open(path) as f:
                if '#include "gl/GLFunctions.h"' in f.read():
                    failures.append(f"src/app/{name} includes the GL table")
                    print(f"FAIL: src/app/{name} includes the GL table: only the renderer's "
                          "state half (Renderer.cpp) calls GL in the shell")
    with tempfile.TemporaryDirectory() as scratch, \
            concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
        runs = [pool.submit(probe, compile_command(commands, layer), text, scratch, f"probe{i}")
                for i, (_, layer, text, _, _) in enumerate(cases)]
        for (what, _, _, should, expected), run in zip(cases, runs):
            compiled, output = run.result()
            if compiled != should or (expected and not compiled and expected not in output):
                failures.append(what)
                print(f"FAIL: {what}: {'compiled' if compiled else 'did not compile'}")
                print("    " + "\n    ".join(output.strip().splitlines()[:6]))
            else:
                print(f"ok: {what}")
    if failures:
        print(f"check_layers: {len(failures)} failed, of {len(cases)} probes and the shell's "
              "sources")
        return 1
    print(f"check_layers: {len(cases)} probes, the layers hold")
    return 0


if __name__ == "__main__":
    sys.exit(main())
