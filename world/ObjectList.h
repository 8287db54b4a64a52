#pragma once

#include <list>
#include <memory>

// An owning list of world objects. pushFront puts an object first, so every
// visit sees the newest object first. Objects pushed while a visit is under way
// are not visited by it; removeIf destroys the objects it removes.
template <class T>
class ObjectList {
public:
    using Storage = std::list<std::unique_ptr<T>>;

    T& pushFront(std::unique_ptr<T> object)
    {
        items_.push_front(std::move(object));
        return *items_.front();
    }

    int count() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }

    // Visits every object, newest first.
    template <class Visit>
    void forEach(Visit visit)
    {
        for (auto it = items_.begin(); it != items_.end(); ++it)
            visit(**it);
    }
    template <class Visit>
    void forEach(Visit visit) const
    {
        for (auto it = items_.begin(); it != items_.end(); ++it)
            visit(static_cast<const T&>(**it));
    }

    // Destroys every object for which the predicate holds.
    template <class Predicate>
    void removeIf(Predicate predicate)
    {
        items_.remove_if([&](const std::unique_ptr<T>& object) { return predicate(*object); });
    }

    void clear() { items_.clear(); }

    class Iterator {
    public:
        explicit Iterator(typename Storage::iterator it) : it_(it) {}
        T& operator*() const { return **it_; }
        T* operator->() const { return it_->get(); }
        Iterator& operator++()
        {
            ++it_;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return it_ != other.it_; }
        bool operator==(const Iterator& other) const { return it_ == other.it_; }

    private:
        typename Storage::iterator it_;
    };

    Iterator begin() { return Iterator(items_.begin()); }
    Iterator end() { return Iterator(items_.end()); }

private:
    Storage items_;
};
