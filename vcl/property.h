// A value that a control shows: reading gives the stored value, writing stores
// it and hands it to the native control, so window code can be written as
// `Button1->Enabled = false` and every write reaches the screen.
#pragma once

#include <functional>
#include <ostream>
#include <utility>

namespace vcl {

template <typename T>
class Property {
public:
    using Writer = std::function<void(const T&)>;

    explicit Property(T initial = T{}) : value_(std::move(initial)) {}
    Property(const Property&) = delete;

    // Called after every write, with the new value.
    void OnWrite(Writer writer) { writer_ = std::move(writer); }

    Property& operator=(const T& value)
    {
        value_ = value;
        if (writer_) writer_(value_);
        return *this;
    }
    // `A->Enabled = B->Enabled` copies the value, not the writer.
    Property& operator=(const Property& other) { return *this = other.value_; }

    operator const T&() const { return value_; }
    const T& Get() const { return value_; }

private:
    T value_;
    Writer writer_;
};

template <typename T, typename U>
bool operator==(const Property<T>& property, const U& value)
{
    return property.Get() == value;
}

template <typename T, typename U>
bool operator!=(const Property<T>& property, const U& value)
{
    return !(property == value);
}

template <typename T>
std::ostream& operator<<(std::ostream& out, const Property<T>& property)
{
    return out << property.Get();
}

}  // namespace vcl
