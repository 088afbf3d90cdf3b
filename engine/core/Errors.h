#pragma once
// The two faults game code can run into at run time. Both are caught by the
// guard around every engine→game call, logged, and the frame goes on.
#include <stdexcept>
#include <string>

namespace engine {

// Using a reference whose object or component has been destroyed (or was never set).
class NullRef : public std::runtime_error {
public:
    explicit NullRef(const std::string& what) : std::runtime_error(what) {}
};

// Reading a list outside its bounds.
class OutOfRange : public std::out_of_range {
public:
    OutOfRange(const std::string& list, long long index, std::size_t size)
        : std::out_of_range("index " + std::to_string(index) + " outside " + list + " (size " +
                            std::to_string(size) + ")") {}
};

}  // namespace engine
