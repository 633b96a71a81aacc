#pragma once

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>

namespace khv::platform {

// A growable array of plain values that does not initialise what it grows by: the tessellator sizes
// its output for the worst case, writes what it needs and trims the rest, so zero-filling would be
// pure waste. Only for trivially copyable types.
template <class T>
class PodVector {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PodVector() = default;
    PodVector(const PodVector& o) { *this = o; }
    PodVector& operator=(const PodVector& o) {
        if (this != &o) {
            resize(o._size);
            if (o._size) std::memcpy(_data, o._data, o._size * sizeof(T));
        }
        return *this;
    }
    PodVector(PodVector&& o) noexcept : _data(o._data), _size(o._size), _capacity(o._capacity) {
        o._data = nullptr;
        o._size = o._capacity = 0;
    }
    PodVector& operator=(PodVector&& o) noexcept {
        if (this != &o) {
            std::free(_data);
            _data = o._data;
            _size = o._size;
            _capacity = o._capacity;
            o._data = nullptr;
            o._size = o._capacity = 0;
        }
        return *this;
    }
    ~PodVector() { std::free(_data); }

    T* data() { return _data; }
    const T* data() const { return _data; }
    size_t size() const { return _size; }
    size_t capacity() const { return _capacity; }
    bool empty() const { return _size == 0; }
    T& operator[](size_t i) { return _data[i]; }
    const T& operator[](size_t i) const { return _data[i]; }
    T& back() { return _data[_size - 1]; }
    const T& back() const { return _data[_size - 1]; }
    T* begin() { return _data; }
    T* end() { return _data + _size; }
    const T* begin() const { return _data; }
    const T* end() const { return _data + _size; }

    void clear() { _size = 0; }
    void pop_back() { --_size; }
    void reserve(size_t n) {
        if (n <= _capacity) return;
        T* grown = static_cast<T*>(std::realloc(_data, n * sizeof(T)));
        if (grown == nullptr) std::abort();  // out of memory: nothing sensible is left to do
        _data = grown;
        _capacity = n;
    }
    // New elements are left uninitialised.
    void resize(size_t n) {
        if (n > _capacity) reserve(n > 2 * _capacity ? n : 2 * _capacity);
        _size = n;
    }
    void push_back(const T& v) {
        if (_size == _capacity) reserve(_capacity ? 2 * _capacity : 64);
        _data[_size++] = v;
    }
    void assign(const T* first, size_t count) {
        resize(count);
        if (count) std::memcpy(_data, first, count * sizeof(T));
    }
    void append(std::initializer_list<T> values) {
        const size_t at = _size;
        resize(_size + values.size());
        std::memcpy(_data + at, values.begin(), values.size() * sizeof(T));
    }

private:
    T* _data = nullptr;
    size_t _size = 0;
    size_t _capacity = 0;
};

}  // namespace khv::platform
