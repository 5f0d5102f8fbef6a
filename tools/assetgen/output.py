"""Where generated files go, and the manifest of every name written."""

import os


class Output:
    def __init__(self, root):
        self.root = root
        self.files = []
        self.frames = {}  # sheet list name -> frame names

    def path(self, name):
        full = os.path.join(self.root, name)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        return full

    def write_bytes(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)
        self.files.append(name)

    def write_text(self, name, text):
        self.write_bytes(name, text.encode("utf-8"))

    def add_frames(self, sheet, names):
        self.frames[sheet] = sorted(names)

    def write_manifest(self):
        lines = ["# Every file under assets/ and every sprite-sheet frame.",
                 "# file <path>   |   frame <sheet> <frame name>"]
        for name in sorted(set(self.files) | {"manifest.txt"}):
            lines.append("file " + name)
        for sheet in sorted(self.frames):
            for frame in self.frames[sheet]:
                lines.append("frame %s %s" % (sheet, frame))
        with open(self.path("manifest.txt"), "w") as f:
            f.write("\n".join(lines) + "\n")
