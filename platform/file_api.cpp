// Text files: both backends read them with the one shared reader.
#include "platform/internal.h"
#include "platform/platform.h"

int OpenReadFile(const char* path, int) { return platform::OpenReadFile(path); }
int ReadFileLine(char* buffer, int size, int handle) {
    return platform::ReadFileLine(buffer, size, handle);
}
int IsReadFileAtEnd(int handle) { return platform::IsReadFileAtEnd(handle); }
int CloseReadFile(int handle) { return platform::CloseReadFile(handle); }
