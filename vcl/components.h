// The roots of the toolkit's classes: any object that can send an event, and
// the named component a form description creates.
#pragma once

#include <functional>
#include <string>

namespace vcl {

class TObject {
public:
    virtual ~TObject() = default;
};

// A click and the like: the handler learns only who sent it.
using TNotifyEvent = std::function<void(TObject* Sender)>;

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* Owner) : owner_(Owner) {}
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }

    std::string Name;

private:
    TComponent* owner_;
};

}  // namespace vcl
