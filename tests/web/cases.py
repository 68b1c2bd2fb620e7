# cases.txt read for the browser: the same steps pty_cases takes.


def read_cases(path):
    cases = []
    with open(path, encoding="utf-8") as lines:
        for line in lines.read().split("\n"):
            if line == "" or line.startswith("#"):
                continue
            verb, _, argument = line.partition(" ")
            if verb == "case":
                cases.append({"name": argument, "columns": 80, "rows": 25, "steps": []})
            elif verb == "size":
                columns, rows = argument.split(" ")
                cases[-1].update(columns=int(columns), rows=int(rows))
            else:
                cases[-1]["steps"].append((verb, argument))
    return cases


# The named keys as a US keyboard gives them to the page: key, code,
# Windows key code, modifiers, text.
NAMED_KEYS = {
    "Enter": ("Enter", "Enter", 13, (), "\r"),
    "Tab": ("Tab", "Tab", 9, (), ""),
    "Shift-Tab": ("Tab", "Tab", 9, ("Shift",), ""),
    "Backspace": ("Backspace", "Backspace", 8, (), ""),
    "Delete": ("Delete", "Delete", 46, (), ""),
    "Insert": ("Insert", "Insert", 45, (), ""),
    "Home": ("Home", "Home", 36, (), ""),
    "End": ("End", "End", 35, (), ""),
    "Left": ("ArrowLeft", "ArrowLeft", 37, (), ""),
    "Right": ("ArrowRight", "ArrowRight", 39, (), ""),
    "Up": ("ArrowUp", "ArrowUp", 38, (), ""),
    "Down": ("ArrowDown", "ArrowDown", 40, (), ""),
    "Ctrl-Left": ("ArrowLeft", "ArrowLeft", 37, ("Control",), ""),
    "Ctrl-Right": ("ArrowRight", "ArrowRight", 39, ("Control",), ""),
    "Ctrl-End": ("End", "End", 35, ("Control",), ""),
    "Ctrl-Home": ("Home", "Home", 36, ("Control",), ""),
    "F1": ("F1", "F1", 112, (), ""),
    "F5": ("F5", "F5", 116, (), ""),
    "F10": ("F10", "F10", 121, (), ""),
    "F12": ("F12", "F12", 123, (), ""),
    "Escape": ("Escape", "Escape", 27, (), ""),
    "Ctrl-C": ("c", "KeyC", 67, ("Control",), ""),
    "Ctrl-T": ("t", "KeyT", 84, ("Control",), ""),
    "Ctrl-V": ("v", "KeyV", 86, ("Control",), ""),
    "Shift": ("Shift", "ShiftLeft", 16, ("Shift",), ""),
}

# A character a US layout lacks comes from the key a German one has it on.
GERMAN_KEYS = {"\u00e4": "Quote", "\u00f6": "Semicolon", "\u00fc": "BracketLeft", "\u00df": "Minus"}


def character_facts(character):
    """key, code, Windows key code of the key that types `character`."""
    if character.isdigit():
        return character, f"Digit{character}", ord(character)
    if "a" <= character.lower() <= "z" and character.isascii():
        return character, f"Key{character.upper()}", ord(character.upper())
    punctuation = {" ": ("Space", 32), ",": ("Comma", 188), ".": ("Period", 190), "-": ("Minus", 189)}
    if character in punctuation:
        code, key_code = punctuation[character]
        return character, code, key_code
    return character, GERMAN_KEYS.get(character, ""), 0
