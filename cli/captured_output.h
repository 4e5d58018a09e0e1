#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// Everything a command printed, caught in memory: the output of cameras at
// work at the same time is printed once each is done, so that it does not mix.
class CapturedOutput {
public:
    CapturedOutput() : m_file(::open_memstream(&m_buffer, &m_size)) {}
    ~CapturedOutput() {
        Close();
        std::free(m_buffer);
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    // Null when no memory could be had for it.
    std::FILE* File() const { return m_file; }
    std::string Text() {
        Close();
        return m_buffer ? std::string(m_buffer, m_size) : std::string();
    }

private:
    void Close() {
        if (m_file) {
            std::fclose(m_file);
            m_file = nullptr;
        }
    }

    char* m_buffer = nullptr;
    std::size_t m_size = 0;
    std::FILE* m_file;
};
