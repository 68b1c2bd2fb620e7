# The page's program unwinds its stack at every wait (a key, a pause, the
# end) and only the functions named at link time are made able to: every
# function that can be on the stack at a wait must be among them. Reads
# the program's twin linked with its function names (wasm-dis text) and
# the platform's interface, and fails naming each function that is on a
# path from main to a wait and is not instrumented.
#
#   asyncify_paths.py TWIN.wat platform.h IMPORTS
#
# IMPORTS: the invoke_* imports named at link time as able to unwind
# (comma-separated).
#
# The paths: direct calls; the platform's virtual calls (a table call
# through a Platform vtable slot of a method that can wait); and the calls
# through JavaScript that exceptions need (invoke_*, whose target is a
# table index), which must be named as imports that can unwind.
import collections
import re
import sys


def sexpr(text, at):
    depth = 0
    for j in range(at, len(text)):
        if text[j] == "(":
            depth += 1
        elif text[j] == ")":
            depth -= 1
            if depth == 0:
                return text[at:j + 1]
    return text[at:]


def children(expression):
    found = []
    k = 1
    while k < len(expression) - 1:
        if expression[k] == "(":
            child = sexpr(expression, k)
            found.append(child)
            k += len(child)
        else:
            k += 1
    return found


def readable(name):
    return re.sub(r"\\([0-9a-f]{2})", lambda m: chr(int(m.group(1), 16)), name)


def vtable_slots(header):
    """Each Platform method's byte offset from the vtable pointer (the
    destructor takes two slots)."""
    slots = {}
    index = 0
    for line in open(header, encoding="utf-8"):
        match = re.search(r"\bvirtual\b.*?(~?\w+)\s*\(", line)
        if not match:
            continue
        if match.group(1).startswith("~"):
            index += 2
            continue
        slots[match.group(1)] = 4 * index
        index += 1
    return slots


# The imports that wait: the page's waits for a key and for ever, and the
# pause.
WAITS = ("zb_page_wait_for_key", "zb_page_wait_for_ever", "emscripten_sleep")


def main():
    text = open(sys.argv[1], encoding="utf-8").read()
    slots = vtable_slots(sys.argv[2])
    starts = list(re.finditer(r"^ \(func \$(\S+)", text, re.M))
    bodies = {}
    for i, match in enumerate(starts):
        end = starts[i + 1].start() if i + 1 < len(starts) else len(text)
        bodies[match.group(1)] = text[match.start():end]

    unwind = re.search(r"\(func \$asyncify_start_unwind.*?\(global\.set \$(\S+)\s*\n\s*\(i32\.const 1\)", text, re.S)
    if not unwind:
        sys.exit("no Asyncify in the program")
    state = unwind.group(1)
    instrumented = {name for name, body in bodies.items() if f"global.get ${state}\n" in body or f"global.get ${state})" in body}
    imports_that_unwind = set(filter(None, sys.argv[3].split(","))) if len(sys.argv) > 3 else set()

    table_match = re.search(r"^ \(elem \(i32\.const (\d+)\) (.*)\)$", text, re.M)
    base = int(table_match.group(1))
    table = {base + i: name[1:] for i, name in enumerate(table_match.group(2).split(" "))}

    calls = collections.defaultdict(set)
    invokes = collections.defaultdict(set)
    virtual_calls = collections.defaultdict(set)  # vtable offset: the functions calling through it
    for name, body in bodies.items():
        for match in re.finditer(r"\(call \$(\S+?)[\s)]", body):
            calls[name].add(match.group(1))
        for match in re.finditer(r"\(call \$(invoke_\w+)\s*\n\s*\(i32\.const (\d+)", body):
            invokes[name].add((match.group(1), table.get(int(match.group(2)))))
        if not readable(name).startswith("zb::"):
            continue
        # A virtual call: the table index loaded from a slot of the loaded
        # vtable pointer, there or through a local.
        slot_locals = {m.group(2): int(m.group(3)) for m in
                       re.finditer(r"\(local\.(set|tee) \$(\S+)\s*\n\s*\(i32\.load offset=(\d+)\s*\n\s*\(i32\.load", body)}
        for match in re.finditer(r"\(call_indirect", body):
            operand = children(sexpr(body, match.start()))[-1]
            slot = re.match(r"\(i32\.load offset=(\d+)\s*\n\s*\(i32\.load", operand)
            local = re.match(r"\(local\.get \$(\S+?)\)", operand)
            if slot:
                virtual_calls[int(slot.group(1))].add(name)
            elif local and local.group(1) in slot_locals:
                virtual_calls[slot_locals[local.group(1)]].add(name)

    callers = collections.defaultdict(set)
    for caller, callees in calls.items():
        for callee in callees:
            callers[callee].add(caller)

    # From the waits up: direct callers; for a platform method that waits,
    # the program's calls through its vtable slot; for a function reached
    # through JavaScript, the invoke's caller (and that invoke must unwind).
    on_path = set()
    needed_imports = set()
    todo = [name for name in WAITS if name in text]
    while todo:
        function = todo.pop()
        if function in on_path:
            continue
        on_path.add(function)
        todo.extend(callers[function])
        method = readable(function)
        if method.startswith("zb::platform::web::WebPlatform::"):
            offset = slots.get(method.split("::")[-1].split("(")[0])
            if offset is not None:
                todo.extend(virtual_calls[offset])
        for caller, edges in invokes.items():
            for invoke, target in edges:
                if target == function:
                    needed_imports.add(invoke)
                    todo.append(caller)
    on_path -= set(WAITS)
    sites = {f for offset in virtual_calls for f in virtual_calls[offset] if f in on_path}

    failures = [f"not instrumented, but on a path to a wait: {readable(f)}" for f in sorted(on_path - instrumented)]
    failures += [f"not an import that can unwind, but calls into a path to a wait: {i}"
                 for i in sorted(needed_imports - imports_that_unwind)]
    print(f"{len(sites)} functions make virtual calls on the way; {len(on_path)} functions on the paths from main; "
          f"{len(instrumented)} instrumented; imports through which they run: {sorted(needed_imports)}")
    if "main" not in on_path:
        failures.append("main is on no path to a wait: the check found no waiting call")
    if "--list" in sys.argv:
        for f in sorted(map(readable, on_path)):
            print(f"  {f}")
    for failure in failures:
        print(failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
