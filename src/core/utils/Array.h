#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace Corvane::Core::Utils {

// A growable list of loose values with a two-dimensional view: an element
// that is itself a list is a row. Out-of-range grid reads give the default;
// one-index access just past the end grows the list by one element, which
// is how grids are filled row by row.
class Array {
public:
    enum class ValueType : int { Int_Zero = 0, String_Empty = 1, Object_Null = 2 };
    // Cell types a grid read may insist on.
    enum class CellType { Any, Number, Text, Object };
    using Value = engine::Value;
    using List = std::vector<Value>;

    static constexpr int DELETE_END = -100000;
    static inline const std::string ASC = "asc";
    static inline const std::string DESC = "desc";

    Array() = default;
    // Lists among the elements become rows (copies).
    explicit Array(List value) : My(std::move(value)) {}
    Array(int count, ValueType value);
    Array(ValueType value, List args);
    // `row` rows of `col` default cells; with `col` 0, `row` default elements.
    Array(int row, int col, ValueType value);

    void SetDefaultsValue(ValueType type);
    static Value defaultOf(ValueType type);

    // One-step growth, then the element (read or write).
    Value& operator[](int index);
    int Count() const { return static_cast<int>(My.size()); }
    int length() const { return Count(); }

    // Objects, tables and lists by identity; plain values by value.
    bool Contains(const Value& value) const;
    int IndexOf(const Value& value) const;
    void Add(Value value) { My.push_back(std::move(value)); }
    void push(Value value) { My.push_back(std::move(value)); }
    Value pop();
    Value shift();
    // A list's elements go in, in order. Returns the new count.
    int unshift(Value value);
    void reverse();
    List splice(int startIndex, int deleteCount, const Value& value = {});
    List slice(int startIndex, int endIndex) const;
    Array concat(const Array& concatArr) const;
    void RandomOrder();
    // Ascending by number; reversed unless `sorttype` is "asc".
    void SortInteger(const std::string& sorttype);
    // `comparer` returns <0, 0 or >0 like a three-way compare.
    void sortOn(const std::function<int(const Value&, const Value&)>& comparer);
    void CopyTo(Array& TarAry) const;
    List CopyCoreTo() const { return My; }
    Array Clone() const;
    std::string ToString() const;
    void Dispose() { My.clear(); }

    // Grid read: the default when out of range, when the row is not a
    // list, or when the cell is not of `type`. Never grows.
    Value get(int row, int col, CellType type = CellType::Any) const;
    // Grid write: the row must exist and be a list; one-step growth of
    // the row at `col`.
    void set(int row, int col, Value value);
    // Every element becomes a row of `dim_row` default cells.
    void matrix(int dim_row);

    static bool sameValue(const Value& a, const Value& b);

    bool check = true;
    Value defaultsvalue;
    List My;

private:
    Value* cell(List& list, int index);
    Value scratch_;
};

}  // namespace Corvane::Core::Utils
