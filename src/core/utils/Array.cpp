/*
 * Implements a list of loose values in which an element may itself be a list and serve as a grid
 * row. Indexed access and grid writes share cell, which holds the bounds check and the growth by
 * one element, while grid reads do their own checks and never grow. Searching rests on sameValue,
 * and inserting rests on appendValue, which spreads a list into its elements.
 */
#include "core/utils/Array.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/Random.h"

namespace Corvane::Core::Utils {
namespace {

// Calls itself for nested lists, so rows print as [[1,2],[3,4]]. Text is written without quotes,
// and a value of none of these kinds writes nothing, though its comma remains.
void writeValue(std::ostringstream& out, const engine::Value& v) {
    if (auto list = v.list()) {
        out << '[';
        for (size_t i = 0; i < list->size(); ++i) {
            if (i) out << ',';
            writeValue(out, (*list)[i]);
        }
        out << ']';
    } else if (v.isNumber()) {
        double d = v.number();
        // Whole numbers print without a fraction or exponent, so 3.0 gives 3. The limit keeps the
        // cast well inside the range of long long; larger values and infinities print as doubles.
        if (std::floor(d) == d && std::abs(d) < 1e15)
            out << static_cast<long long>(d);
        else
            out << d;
    } else if (v.isBool()) {
        out << (v.boolean() ? "true" : "false");
    } else if (v.isText()) {
        out << v.text();
    } else if (v.isVector()) {
        auto p = v.vector();
        out << '(' << p.x << ", " << p.y << ", " << p.z << ')';
    } else if (v.isObject()) {
        out << (v.object() ? "[object]" : "null");
    } else if (v.isTable()) {
        out << "[table]";
    }
}

// Spreads one level only: a list inside the list goes in as a single element and stays a row.
void appendValue(Array::List& to, const engine::Value& v) {
    if (auto list = v.list())
        to.insert(to.end(), list->begin(), list->end());
    else
        to.push_back(v);
}

}  // namespace

Array::Array(int count, ValueType value) : defaultsvalue(defaultOf(value)) {
    // A negative count gives an empty array.
    My.assign(std::max(0, count), defaultsvalue);
}

Array::Array(ValueType value, List args) : defaultsvalue(defaultOf(value)), My(std::move(args)) {}

// Sizes 2 and 3 give two rows of three defaults, while 2 and 0 give a flat list of two. A row
// count below 1 or a negative column count leaves the array empty.
Array::Array(int row, int col, ValueType value) : defaultsvalue(defaultOf(value)) {
    if (row >= 1 && col >= 1)
        My.assign(row, Value(List(col, defaultsvalue)));
    else if (row >= 1 && col == 0)
        My.assign(row, defaultsvalue);
}

Array::Value Array::defaultOf(ValueType type) {
    switch (type) {
        case ValueType::Int_Zero:
            return Value(0);
        case ValueType::String_Empty:
            return Value(std::string());
        default:
            return Value();
    }
}

// Elements already stored keep their values; the new default serves later growth, failed reads and
// matrix.
void Array::SetDefaultsValue(ValueType type) { defaultsvalue = defaultOf(type); }

// With three elements and check on, index 3 appends a default and returns it, while index 4 warns
// and returns null. With check off, index 3 is refused too.
Array::Value* Array::cell(List& list, int index) {
    if (check && index == static_cast<int>(list.size())) list.push_back(defaultsvalue);
    if (index < 0 || index >= static_cast<int>(list.size())) {
        engine::Log::warn("Array: index ", index, " out of range (count ", list.size(), ")");
        return nullptr;
    }
    return &list[index];
}

// The reference points into My, so adding or removing elements can invalidate it. The throwaway
// slot is reset on each failed access, so nothing written there shows up in the next one.
Array::Value& Array::operator[](int index) {
    if (Value* v = cell(My, index)) return *v;
    // Out of the contract: hand out a throwaway slot so the caller keeps running.
    scratch_ = defaultsvalue;
    return scratch_;
}

// Values held as different types are never equal; nothing is converted. Lists match when their
// lengths and all their elements match, and a value for which isAny holds matches nothing, not
// even itself.
bool Array::sameValue(const Value& a, const Value& b) {
    if (a.v.index() != b.v.index()) return false;
    if (auto la = a.list()) {
        auto lb = b.list();
        return std::equal(la->begin(), la->end(), lb->begin(), lb->end(), sameValue);
    }
    if (a.isAny()) return false;
    return std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // These types were answered above. The branch must still exist because std::any has no
            // equality operator and the comparison would not compile for it.
            if constexpr (std::is_same_v<T, std::any> || std::is_same_v<T, List>)
                return false;
            else
                return x == std::get<T>(b.v);
        },
        a.v);
}

bool Array::Contains(const Value& value) const {
    for (const auto& e : My) {
        // Two lists are compared by what list() returns, not through sameValue as IndexOf does.
        if (auto l = e.list(); l && value.list()) {
            if (l == value.list()) return true;
        } else if (sameValue(e, value)) {
            return true;
        }
    }
    return false;
}

int Array::IndexOf(const Value& value) const {
    for (size_t i = 0; i < My.size(); ++i)
        if (sameValue(My[i], value)) return static_cast<int>(i);
    return -1;
}

// An empty array gives an empty Value, the same as popping an element that holds one, so check
// Count to tell them apart.
Array::Value Array::pop() {
    if (My.empty()) return {};
    Value v = std::move(My.back());
    My.pop_back();
    return v;
}

Array::Value Array::shift() {
    if (My.empty()) return {};
    Value v = std::move(My.front());
    My.erase(My.begin());
    return v;
}

// Putting the list [1,2] in front of [3] gives [1,2,3] and returns 3. Collecting into front first
// keeps the order of the elements.
int Array::unshift(Value value) {
    List front;
    appendValue(front, value);
    My.insert(My.begin(), front.begin(), front.end());
    return Count();
}

void Array::reverse() { std::reverse(My.begin(), My.end()); }

// A negative start counts from the end. On [1,2,3,4], start -2 with one deletion and the value 9
// returns [3] and leaves [1,2,9,4].
Array::List Array::splice(int startIndex, int deleteCount, const Value& value) {
    const int count = Count();
    int start = startIndex < 0 ? std::max(0, count + startIndex) : startIndex;
    List removed;
    // Past the end there is nothing to remove, so the value is just appended.
    if (start >= count) {
        if (!value.isNone()) appendValue(My, value);
        return removed;
    }
    // Zero and negative counts other than DELETE_END remove nothing, which makes the call a plain
    // insert.
    int n = 0;
    if (deleteCount == DELETE_END)
        n = count - start;
    else if (deleteCount >= 1)
        n = std::min(deleteCount, count - start);
    removed.assign(My.begin() + start, My.begin() + start + n);
    My.erase(My.begin() + start, My.begin() + start + n);
    // An empty Value means nothing to insert, so one cannot be inserted this way unless wrapped in
    // a list.
    if (!value.isNone()) {
        List in;
        appendValue(in, value);
        My.insert(My.begin() + start, in.begin(), in.end());
    }
    return removed;
}

// Negative indices count from the end, and the end is exclusive: on [1,2,3,4], slicing from 1 to
// -1 gives [2,3]. Crossed or equal bounds give an empty list.
Array::List Array::slice(int startIndex, int endIndex) const {
    const int count = Count();
    auto clampIndex = [&](int i) { return std::clamp(i < 0 ? count + i : i, 0, count); };
    int s = clampIndex(startIndex), e = clampIndex(endIndex);
    if (e <= s) return {};
    return List(My.begin() + s, My.begin() + e);
}

Array Array::concat(const Array& concatArr) const {
    Array out = Clone();
    concatArr.CopyTo(out);
    return out;
}

void Array::RandomOrder() {
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        int j = engine::Random::range(0, n - 1);
        if (i != j) std::swap(My[i], My[j]);
    }
}

void Array::SortInteger(const std::string& sorttype) {
    std::stable_sort(My.begin(), My.end(),
                     [](const Value& a, const Value& b) { return a.number() < b.number(); });
    // Anything but "asc" sorts descending, and reversing also turns round the original order of
    // equal numbers.
    if (sorttype != ASC) reverse();
}

void Array::sortOn(const std::function<int(const Value&, const Value&)>& comparer) {
    std::stable_sort(My.begin(), My.end(),
                     [&](const Value& a, const Value& b) { return comparer(a, b) < 0; });
}

// Appends to the target without clearing it. The target must be another Array, since a vector may
// not insert its own range into itself.
void Array::CopyTo(Array& TarAry) const { TarAry.My.insert(TarAry.My.end(), My.begin(), My.end()); }

// Copies the elements only; check and defaultsvalue in the copy are those of a new Array. concat
// builds on this, so the same holds there.
Array Array::Clone() const {
    Array out;
    CopyTo(out);
    return out;
}

std::string Array::ToString() const {
    std::ostringstream out;
    writeValue(out, Value(My));
    return out.str();
}

Array::Value Array::get(int row, int col, CellType type) const {
    if (row < 0 || row >= Count()) return defaultsvalue;
    auto list = My[row].list();
    if (!list || col < 0 || col >= static_cast<int>(list->size())) return defaultsvalue;
    const Value& v = (*list)[col];
    // An empty cell is returned as it is, whatever type was asked for, and not replaced by the
    // default.
    if (v.isNone()) return v;
    switch (type) {
        case CellType::Number:
            if (!v.isNumber()) return defaultsvalue;
            break;
        case CellType::Text:
            if (!v.isText()) return defaultsvalue;
            break;
        case CellType::Object:
            if (!v.isObject()) return defaultsvalue;
            break;
        case CellType::Any:
            break;
    }
    return v;
}

void Array::set(int row, int col, Value value) {
    auto* list = (row >= 0 && row < Count()) ? std::get_if<List>(&My[row].v) : nullptr;
    if (!list) {
        engine::Log::warn("Array: no row ", row, " to write into");
        return;
    }
    // Writing at column 2 of a two-cell row appends the cell; at column 3 cell warns and the value
    // is dropped.
    if (Value* v = cell(*list, col)) *v = std::move(value);
}

void Array::matrix(int dim_row) {
    // Old contents are discarded and only the element count survives as the number of rows. A
    // negative size gives empty rows.
    for (auto& e : My) e = Value(List(std::max(0, dim_row), defaultsvalue));
}

}  // namespace Corvane::Core::Utils
