#pragma once

namespace pelto {

// The steps of file access a test can make fail (Files::SetFaultHook).
enum class FileOp { Read, Write, Rename };

} // namespace pelto
