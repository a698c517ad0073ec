/*
 * Turns the list of predefined objects into bytes and back, and owns the one list that the program
 * shares. Loading reads the whole file into a string and parses it in a single forward pass.
 * Saving builds the complete byte string first and hands it over to be written in one go. The
 * reader and the writer mirror each other byte for byte, so a change to the record layout has to
 * be made in both.
 */
#include "UEditorObjects.h"

#include "UFileWrite.h"
#include "UGameFiles.h"
#include "UGlobals.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

std::vector<TEditorObject> ReadEditorObjects(std::string_view data) {
    std::vector<TEditorObject> objects;
    size_t pos = 0;
    auto byte = [&]() -> int { return pos < data.size() ? static_cast<uint8_t>(data[pos++]) : 0; };
    while (pos < data.size()) {
        TEditorObject object;
        object.Name = ReadStreamLine(data, pos);
        if (object.Name.empty()) break;
        object.Width = byte();
        object.Height = byte();
        const size_t count = size_t(object.Width) * size_t(object.Height);
        object.Tiles.assign(count, 0);
        // Reads past the end give the missing tiles as 0.
        const size_t present = std::min(count, (data.size() - pos) / 4);
        // For a 3 x 2 object with only 10 bytes left, count is 6 and present is 2: tiles 0 and 1
        // are read, tiles 2 to 5 keep their 0.
        for (size_t i = 0; i < present; ++i, pos += 4) {
            const uint32_t v = uint32_t(uint8_t(data[pos])) | uint32_t(uint8_t(data[pos + 1])) << 8 |
                               uint32_t(uint8_t(data[pos + 2])) << 16 | uint32_t(uint8_t(data[pos + 3])) << 24;
            object.Tiles[i] = static_cast<int32_t>(v);
        }
        // Skips a leftover of one to three bytes, which would otherwise be parsed as the next
        // object's name.
        if (present < count) pos = data.size();
        objects.push_back(std::move(object));
    }
    return objects;
}

std::string WriteEditorObjects(const std::vector<TEditorObject>& objects) {
    std::string out;
    for (const TEditorObject& object : objects) {
        out += object.Name;
        out += '\n';
        out += static_cast<char>(object.Width & 255);
        out += static_cast<char>(object.Height & 255);
        // Uses the masked sizes, because the reader computes its tile count from the stored bytes:
        // a width of 300 is stored as 44, so 44 tiles per row must follow.
        const size_t count = size_t(object.Width & 255) * size_t(object.Height & 255);
        for (size_t i = 0; i < count; ++i) {
            const uint32_t v = i < object.Tiles.size() ? static_cast<uint32_t>(object.Tiles[i]) : 0;
            for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((v >> shift) & 255);
        }
    }
    return out;
}

std::vector<TEditorObject>& EditorObjects() {
    static std::vector<TEditorObject> objects;
    return objects;
}

bool LoadEditorObjects() {
    // Cleared before the file is tried, so a failed load leaves an empty list and not the previous
    // one.
    EditorObjects().clear();
    const std::string path = ProgramFolder() + EditorObjectsFile;
    std::string data;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || !ReadWholeFile(path, data)) {
        ShowFileNotFound(EditorObjectsFile);
        FatalStartupEnd();
        return false;
    }
    EditorObjects() = ReadEditorObjects(data);
    return true;
}

std::error_code SaveEditorObjects() {
    return WriteFileReplacing(ProgramFolder() + EditorObjectsFile, WriteEditorObjects(EditorObjects()));
}
