#pragma once
// Objects of the whole process that are never destroyed.

// An object of the whole process, there before any code runs (constant
// initialised) and never destroyed: the destructors of objects that live as
// long as the process, in whatever order they run, may still use it.
template <class T> class TNeverDestroyed {
public:
    constexpr TNeverDestroyed() : FValue() {}
    ~TNeverDestroyed() {}
    T& operator*() { return FValue; }
    T* operator->() { return &FValue; }

private:
    union {
        T FValue;
    };
};
