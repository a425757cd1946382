// Helpers of the loader tests: quiet runs and small written game files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CodeWriter.h"
#include "HeaderWriter.h"
#include "IosWriter.h"

// Runs the call with standard output captured; answers what it printed.
template <typename Call>
std::string Printed(Call call) {
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
}

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A file of one header of the version and whatever the body adds.
template <typename Body>
std::vector<uint8_t> GameFile(int version, Body body) {
    iosbuild::IosWriter writer;
    iosbuild::IosHeader header;
    header.version = static_cast<uint8_t>(version);
    iosbuild::WriteHeader(writer, header);
    body(writer);
    return writer.Finish();
}

// Instruction words: opcode in bits 24-28, bit 30 when an operand follows.
constexpr uint32_t Instruction(uint32_t opcode, uint32_t low = 0) { return opcode << 24 | low; }
constexpr uint32_t WithOperand(uint32_t opcode, uint32_t type) { return 1u << 30 | opcode << 24 | type << 16; }
