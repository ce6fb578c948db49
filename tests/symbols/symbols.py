#!/usr/bin/env python3
"""Checks what the toolkit library exports: every global C-linkage symbol must
be a name the installed headers declare, and every C++ one must sit in a
namespace (the toolkit's qvg::..., or the standard library's instantiations).

  symbols.py INCLUDE-DIR HEADER-LIST LIBRARY...
LIBRARY is libqvg.a (its defined globals are read) or libqvg.so (its dynamic
table). Every function and variable the headers declare must carry QVG_API,
or a shared toolkit would not export it. Prints each offender and fails if
there is any."""
import re
import subprocess
import sys

OWNED = ("qvg::", "std::", "__gnu_cxx::", "__cxxabiv1::")
# AdPlug's and libbinio's classes (CPlayer, CFileProvider, binistream, ...):
# the compiler emits their inline members and type information where the
# music player uses them. They are those libraries' names, not ours.
DEPENDENCIES = re.compile(r"(C[A-Z]\w*|bin[io]?\w*)(::|$)")
PREFIXES = ("typeinfo name for ", "typeinfo for ", "vtable for ", "VTT for ", "guard variable for ",
            "construction vtable for ", "non-virtual thunk to ", "virtual thunk to ", "TLS init function for ",
            "TLS wrapper function for ", "reference temporary #0 for ")


def declared_names(include, listing):
    words = set()
    for header in open(listing).read().split():
        text = open(f"{include}/{header}").read()
        text = re.sub(r"//[^\n]*|/\*.*?\*/", " ", text, flags=re.S)
        words.update(re.findall(r"[A-Za-z_]\w*", text))
    return words


def unmarked_declarations(include, listing):
    """Functions and variables the headers declare at file scope without QVG_API."""
    found = []
    for header in open(listing).read().split():
        text = open(f"{include}/{header}").read()
        text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
        for number, line in enumerate(text.split("\n"), 1):
            line = re.sub(r"//.*", "", line).rstrip()
            if not re.match(r"(extern\s+)?[A-Za-z_][\w\s\*]*\b[A-Za-z_]\w*\s*(\(.*\)|\[.*\])?\s*;$", line):
                continue
            if re.match(r"(QVG_API|typedef|using|return|enum|struct|union|static|inline|constexpr|QVG_)\b", line):
                continue
            if "(" not in line and not line.startswith("extern"):
                continue  # a member or a constant, not a declaration of the API
            found.append(f"{header}:{number}: {line}")
    return found


def defined_globals(library):
    if ".so" in library:
        command = ["nm", "-D", "--defined-only", library]
    else:
        command = ["nm", "-g", "--defined-only", library]
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    symbols = set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3:
            symbols.add(parts[2])
    return sorted(symbols)


def strip_groups(name, opening, closing):
    out, depth = [], 0
    for character in name:
        if character == opening:
            depth += 1
        elif character == closing and depth:
            depth -= 1
        elif not depth:
            out.append(character)
    return "".join(out)


def qualified_name(demangled):
    for prefix in PREFIXES:
        if demangled.startswith(prefix):
            demangled = demangled[len(prefix):]
    name = demangled.replace("operator<<", "operator_").replace("operator<", "operator_")
    name = name.replace("operator>>", "operator_").replace("operator>", "operator_")
    name = name.replace("operator()", "operator_").replace("operator->", "operator_")
    name = strip_groups(strip_groups(name, "<", ">"), "(", ")")
    name = re.sub(r"\[abi:\w+\]", "", name)
    name = re.sub(r"( const| volatile| &&| &)+$", "", name.strip())
    return name.split(" ")[-1]


def main():
    include, listing, libraries = sys.argv[1], sys.argv[2], sys.argv[3:]
    declared = declared_names(include, listing)
    unmarked = unmarked_declarations(include, listing)
    for line in unmarked:
        print(f"  declared without QVG_API: {line}")
    failed = bool(unmarked)
    for library in libraries:
        symbols = defined_globals(library)
        mangled = [s for s in symbols if s.startswith("_Z")]
        plain = [s for s in symbols if not s.startswith("_Z")]
        demangled = subprocess.run(["c++filt"], input="\n".join(mangled), check=True, capture_output=True,
                                   text=True).stdout.splitlines() if mangled else []
        # DW.ref.* is the compiler's pointer to the C++ personality routine; the
        # others are the linker's marks in a shared library.
        undeclared = [s for s in plain if s not in declared and not s.startswith("DW.ref.")
                      and s not in ("__bss_start", "_edata", "_end")]
        loose = [d for d in demangled
                 if not qualified_name(d).startswith(OWNED) and not DEPENDENCIES.match(qualified_name(d))]
        print(f"{library}: {len(symbols)} global symbols, {len(plain)} C-linkage "
              f"({len(undeclared)} no installed header declares), {len(mangled)} C++ "
              f"({len(loose)} outside a namespace)")
        for name in undeclared:
            print(f"  C-linkage, not in the API: {name}")
        for name in loose:
            print(f"  C++, outside a namespace: {name}")
        failed = failed or bool(undeclared or loose)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
