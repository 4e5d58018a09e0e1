/*
 * Test doubles shared by the document and frame tests. BytesDocument stores and loads raw bytes,
 * recording every load path and command id it receives. CountingView counts initial updates and
 * updates. TempFolder makes a scratch folder, writes and reads files there, and removes it on
 * destruction. Bytes turns text into the byte vectors that the contents are compared against.
 */
#pragma once

#include "sdi_document.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A document of bytes: "CUT..." is an unexpected format, "WRONG..." is
// refused by the document itself; both leave the contents as they were.
// Anything else becomes the contents.
class BytesDocument : public SdiDocument {
public:
    // Store hands back the contents, so a save writes whatever the test last put there.
    std::vector<std::uint8_t> Store() override { return contents; }
    LoadResult Load(const std::vector<std::uint8_t>& bytes, const std::string& path) override {
        // The path is recorded before any check, so refused and cut-short loads are counted too.
        loads.push_back(path);
        const std::string text(bytes.begin(), bytes.end());
        // rfind with position 0 matches only at the start, which makes it a prefix test.
        if (text.rfind("CUT", 0) == 0) {
            return LoadResult::UnexpectedFormat;
        }
        if (text.rfind("WRONG", 0) == 0) {
            return LoadResult::Refused;
        }
        contents = bytes;
        return LoadResult::Loaded;
    }
    bool OnCommand(CommandMessage& message) override {
        commands.push_back(message.id);
        // handledCommand defaults to -1, so no command is handled unless a test sets an id.
        return message.id == handledCommand;
    }

    std::vector<std::uint8_t> contents;
    std::vector<std::string> loads;
    std::vector<int> commands;
    int handledCommand = -1;
};

struct CountingView : DocumentView {
    void OnInitialUpdate() override { ++initialUpdates; }
    void OnUpdate(DocumentView*, long) override { ++updates; }
    int initialUpdates = 0;
    int updates = 0;
};

// A temporary folder removed at the end of the test.
struct TempFolder {
    TempFolder() {
        char pattern[] = "/tmp/vrq-ui-XXXXXX";
        // mkdtemp fills in the X's in place and returns null on failure. An empty path then makes
        // the destructor skip removal.
        path = ::mkdtemp(pattern) ? pattern : "";
    }
    ~TempFolder() {
        if (!path.empty()) {
            std::filesystem::remove_all(path);
        }
    }
    std::string File(const std::string& name, const std::string& text) const {
        const std::string file = path + "/" + name;
        // The temporary stream flushes and closes at the end of the statement, so the file is
        // complete when its path is returned.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    static std::string Read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        // A missing file gives an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string path;
};

inline std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}
