#pragma once
// How each field type is read from (and written to) a scene file. Extend by specialising FieldCodec<T>.
#include <cmath>
#include <cstddef>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/FieldContext.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/Math.h"

namespace engine {

class SceneObject;
class Component;

// A template named in a field ("bullet_normal"); checked to exist when the scene loads.
struct TemplateRef {
    std::string name;
    bool empty() const { return name.empty(); }
};

template <class T, class Enable = void>
struct FieldCodec;  // no codec: a compile error names the field type

// Every number field (int, float, a vector of them or a list of those) takes only values within a range
// (FieldRange, both ends included); a value outside is refused when the scene loads ("must be between 2
// and 1025 (found 100000)"). For vectors and lists the range holds for every number in them. A field may
// state its own range where it is registered:
//   t.field("resolution", &Terrain::resolution, {2, 1025});
// and one registered without takes the default of its kind, told by its name (times, speeds, forces,
// health, fractions, other numbers: the table is in FieldCodec.cpp).
FieldRange defaultRange(std::string_view fieldName);

// Lists in scene files hold at most this many entries (waypoints, effects, anchors ...).
inline constexpr std::size_t kMaxListLength = 256;

namespace detail {
inline bool readFloat(const nlohmann::json& j, float& out, FieldContext& ctx) {
    if (!j.is_number()) {
        ctx.error("expected a number");
        return false;
    }
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) {
        ctx.error("number out of range");
        return false;
    }
    out = static_cast<float>(d);
    return true;
}
std::string typeNameOf(const nlohmann::json& j);

// "must be between 2 and 1025 (found 100000)"
std::string outOfRange(double value, const FieldRange& range);

// Passes everything on to the loader's context, counting the errors reported on the way.
class CountingContext final : public FieldContext {
  public:
    explicit CountingContext(FieldContext& inner) : inner_(inner) {}
    void error(const std::string& message) override {
        ++errors;
        inner_.error(message);
    }
    void resolveObject(const std::string& path, std::function<void(SceneObject&)> assign) override {
        inner_.resolveObject(path, std::move(assign));
    }
    bool templateExists(const std::string& name) override { return inner_.templateExists(name); }
    void enterElement(std::size_t index) override { inner_.enterElement(index); }
    void leaveElement() override { inner_.leaveElement(); }

    int errors = 0;

  private:
    FieldContext& inner_;
};

// True when every number in `v` lies in the range; each one outside is reported at its own place.
inline bool checkRange(double v, const FieldRange& range, FieldContext& ctx) {
    if (v >= range.min && v <= range.max) return true;
    ctx.error(outOfRange(v, range));
    return false;
}
template <int N, class V>
bool checkVecRange(const V& v, const FieldRange& range, FieldContext& ctx) {
    bool ok = true;
    for (int i = 0; i < N; ++i) {
        ctx.enterElement(static_cast<std::size_t>(i));
        ok = checkRange(v[i], range, ctx) && ok;
        ctx.leaveElement();
    }
    return ok;
}
inline bool checkRange(const Vec2& v, const FieldRange& range, FieldContext& ctx) {
    return checkVecRange<2>(v, range, ctx);
}
inline bool checkRange(const Vec3& v, const FieldRange& range, FieldContext& ctx) {
    return checkVecRange<3>(v, range, ctx);
}
inline bool checkRange(const Vec4& v, const FieldRange& range, FieldContext& ctx) {
    return checkVecRange<4>(v, range, ctx);
}
template <class T>
bool checkRange(const std::vector<T>& list, const FieldRange& range, FieldContext& ctx) {
    bool ok = true;
    for (std::size_t i = 0; i < list.size(); ++i) {
        ctx.enterElement(i);
        ok = checkRange(list[i], range, ctx) && ok;
        ctx.leaveElement();
    }
    return ok;
}

template <class T>
concept RangedField = requires(const T& v, const FieldRange& r, FieldContext& c) {
    checkRange(v, r, c);
};

// Which field types are numbers (and so have a range).
template <class T>
struct NumberField {
    static constexpr bool number = std::is_same_v<T, int> || std::is_same_v<T, float> ||
                                   std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
                                   std::is_same_v<T, Vec4>;
};
template <class T>
struct NumberField<std::vector<T>> : NumberField<T> {};
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static void read(bool& out, const nlohmann::json& j, FieldContext& ctx) {
        if (j.is_boolean())
            out = j.get<bool>();
        else
            ctx.error("expected true or false, found " + detail::typeNameOf(j));
    }
    static nlohmann::json write(const bool& v) { return v; }
};

template <>
struct FieldCodec<int> {
    static void read(int& out, const nlohmann::json& j, FieldContext& ctx) {
        if (j.is_number_integer()) {
            if (j.is_number_unsigned()) {
                const auto u = j.get<std::uint64_t>();
                if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
                    ctx.error("integer out of range");
                    return;
                }
                out = static_cast<int>(u);
                return;
            }
            const auto v = j.get<std::int64_t>();
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                ctx.error("integer out of range");
                return;
            }
            out = static_cast<int>(v);
        } else if (j.is_number_float()) {
            const double d = j.get<double>();
            if (std::isfinite(d) && d == std::floor(d) && std::abs(d) <= std::numeric_limits<int>::max())
                out = static_cast<int>(d);
            else
                ctx.error("expected an integer");
        } else {
            ctx.error("expected an integer, found " + detail::typeNameOf(j));
        }
    }
    static nlohmann::json write(const int& v) { return v; }
};

template <>
struct FieldCodec<float> {
    static void read(float& out, const nlohmann::json& j, FieldContext& ctx) {
        detail::readFloat(j, out, ctx);
    }
    static nlohmann::json write(const float& v) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static void read(std::string& out, const nlohmann::json& j, FieldContext& ctx) {
        if (j.is_string())
            out = j.get<std::string>();
        else
            ctx.error("expected a string, found " + detail::typeNameOf(j));
    }
    static nlohmann::json write(const std::string& v) { return v; }
};

template <int N, class V>
struct VecCodec {
    static void read(V& out, const nlohmann::json& j, FieldContext& ctx) {
        // Colours (N == 4) may leave out alpha.
        const bool ok = j.is_array() && (j.size() == N || (N == 4 && j.size() == 3));
        if (!ok) {
            ctx.error("expected an array of " + std::to_string(N) + " numbers");
            return;
        }
        V v(0);
        if constexpr (N == 4) v[3] = 1.0f;
        for (std::size_t i = 0; i < j.size(); ++i) {
            float f = 0;
            if (!detail::readFloat(j[i], f, ctx)) return;
            v[static_cast<int>(i)] = f;
        }
        out = v;
    }
    static nlohmann::json write(const V& v) {
        nlohmann::json a = nlohmann::json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};
template <>
struct FieldCodec<Vec2> : VecCodec<2, Vec2> {};
template <>
struct FieldCodec<Vec3> : VecCodec<3, Vec3> {};
template <>
struct FieldCodec<Vec4> : VecCodec<4, Vec4> {};

template <>
struct FieldCodec<TemplateRef> {
    static void read(TemplateRef& out, const nlohmann::json& j, FieldContext& ctx) {
        if (j.is_null()) {
            out.name.clear();
            return;
        }
        if (!j.is_string()) {
            ctx.error("expected a template name");
            return;
        }
        const std::string name = j.get<std::string>();
        if (!ctx.templateExists(name)) {
            ctx.error("unknown template \"" + name + "\"");
            return;
        }
        out.name = name;
    }
    static nlohmann::json write(const TemplateRef& v) { return v.name; }
};

// Enumerations are written as their integer value.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void read(E& out, const nlohmann::json& j, FieldContext& ctx) {
        int v = 0;
        FieldCodec<int>::read(v, j, ctx);
        out = static_cast<E>(v);
    }
    static nlohmann::json write(const E& v) { return static_cast<int>(v); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void read(std::vector<T>& out, const nlohmann::json& j, FieldContext& ctx) {
        if (!j.is_array()) {
            ctx.error("expected an array");
            return;
        }
        if (j.size() > kMaxListLength) {
            ctx.error("too many entries (" + std::to_string(j.size()) + "; at most " +
                      std::to_string(kMaxListLength) + ")");
            return;
        }
        out.assign(j.size(), T{});
        for (std::size_t i = 0; i < j.size(); ++i) {
            ctx.enterElement(i);
            if constexpr (requires { FieldCodec<T>::readAt(out, i, j[i], ctx); }) {
                FieldCodec<T>::readAt(out, i, j[i], ctx);
            } else {
                FieldCodec<T>::read(out[i], j[i], ctx);
            }
            ctx.leaveElement();
        }
    }
    static nlohmann::json write(const std::vector<T>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& e : v) a.push_back(FieldCodec<T>::write(e));
        return a;
    }
};

// A reference to a scene object or a component, written as the object's path ("Player/weapon/Missile").
// For a component type, the first component of that type on the object is taken. null leaves it empty.
template <class T>
struct FieldCodec<Ref<T>> {
    static void read(Ref<T>& out, const nlohmann::json& j, FieldContext& ctx) { bind(&out, j, ctx); }
    // Vectors of refs: resolve into the element by index (the vector may not move once read).
    static void readAt(std::vector<Ref<T>>& vec, std::size_t i, const nlohmann::json& j, FieldContext& ctx) {
        bind(&vec[i], j, ctx);
    }
    static void bind(Ref<T>* slot, const nlohmann::json& j, FieldContext& ctx);
    static nlohmann::json write(const Ref<T>& v);
};

namespace detail {
// True when C's member is the one Component declares (C does not override it).
template <class C>
concept KeepsBaseFixedUpdate = requires {
    requires std::is_same_v<decltype(&C::fixedUpdate), void (Component::*)()>;
};
template <class C>
concept KeepsBaseUpdate = requires {
    requires std::is_same_v<decltype(&C::update), void (Component::*)()>;
};
template <class C>
concept KeepsBaseGUI = requires {
    requires std::is_same_v<decltype(&C::onGUI), void (Component::*)()>;
};
}  // namespace detail

// TypeBuilder is what ENGINE_DEFINE_COMPONENT hands to a component's describe block.
template <class C>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    static TypeInfo build(const char* name, void (*describe)(TypeBuilder<C>&)) {
        std::function<std::unique_ptr<Component>()> create;
        if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>) {
            create = [] { return std::unique_ptr<Component>(new C()); };
        }
        TypeInfo info(name, std::move(create));
        info.setPasses(typeid(C), passes());
        TypeBuilder<C> b(info);
        describe(b);
        return info;
    }

    // The frame passes C overrides: a member that is still the base's own does nothing. One the builder
    // cannot see (not public) counts as overridden.
    static unsigned passes() {
        unsigned p = 0;
        if constexpr (!detail::KeepsBaseFixedUpdate<C>) p |= TypeInfo::kFixedUpdatePass;
        if constexpr (!detail::KeepsBaseUpdate<C>) p |= TypeInfo::kUpdatePass;
        if constexpr (!detail::KeepsBaseGUI<C>) p |= TypeInfo::kGUIPass;
        return p;
    }

    // A field a scene file may set. A number field takes the default range of its kind.
    template <class M, class K>
    TypeBuilder& field(const char* name, M K::*member) {
        static_assert(std::is_base_of_v<K, C>);
        if constexpr (detail::NumberField<M>::number) return field(name, member, defaultRange(name));
        FieldInfo f;
        f.name = name;
        f.read = [member](Component& c, const nlohmann::json& j, FieldContext& ctx) {
            FieldCodec<M>::read(static_cast<C&>(c).*member, j, ctx);
        };
        f.write = [member](const Component& c) {
            return FieldCodec<M>::write(static_cast<const C&>(c).*member);
        };
        info_.addField(std::move(f));
        return *this;
    }
    // A number field (or vector or list of numbers) that only takes values within `range`. A value
    // outside it is an error at load, and the field keeps what it had.
    template <class M, class K>
    TypeBuilder& field(const char* name, M K::*member, FieldRange range) {
        static_assert(std::is_base_of_v<K, C>);
        static_assert(detail::RangedField<M>, "ranges are for numbers, vectors of numbers and lists of them");
        FieldInfo f;
        f.name = name;
        f.range = range;
        f.read = [member, range](Component& c, const nlohmann::json& j, FieldContext& ctx) {
            M value = static_cast<C&>(c).*member;
            detail::CountingContext counted(ctx);
            FieldCodec<M>::read(value, j, counted);
            if (counted.errors == 0 && detail::checkRange(value, range, ctx))
                static_cast<C&>(c).*member = std::move(value);
        };
        f.write = [member](const Component& c) {
            return FieldCodec<M>::write(static_cast<const C&>(c).*member);
        };
        info_.addField(std::move(f));
        return *this;
    }

    // A named message: a method taking nothing, or one int, float, bool, string, Vec3 or SceneObject*.
    template <class K, class R>
    TypeBuilder& message(const char* name, R (K::*fn)()) {
        info_.addMessage(name, [fn](Component& c, const Value&) { (static_cast<C&>(c).*fn)(); });
        return *this;
    }
    template <class K, class R, class A>
    TypeBuilder& message(const char* name, R (K::*fn)(A)) {
        info_.addMessage(name, [fn](Component& c, const Value& v) {
            std::decay_t<A> a{};
            valueAs(v, a);  // a missing or mismatched argument reads as zero
            (static_cast<C&>(c).*fn)(a);
        });
        return *this;
    }

    // A routine that may be started by name.
    template <class K>
    TypeBuilder& routine(const char* name, Routine (K::*fn)()) {
        info_.addRoutine(name, [fn](Component& c, const Value&) { return (static_cast<C&>(c).*fn)(); });
        return *this;
    }
    template <class K, class A>
    TypeBuilder& routine(const char* name, Routine (K::*fn)(A)) {
        info_.addRoutine(name, [fn](Component& c, const Value& v) {
            std::decay_t<A> a{};
            valueAs(v, a);
            return (static_cast<C&>(c).*fn)(a);
        });
        return *this;
    }

    // Takes over the fields, messages and routines of a base component class.
    template <class B>
    TypeBuilder& inherit() {
        static_assert(std::is_base_of_v<B, C>);
        info_.inheritFrom(B::staticType());
        return *this;
    }

  private:
    TypeInfo& info_;
};

}  // namespace engine

#define ENGINE_COMPONENT(Class)                       \
  public:                                             \
    static const ::engine::TypeInfo& staticType();    \
    const ::engine::TypeInfo& type() const override { \
        return staticType();                          \
    }                                                 \
                                                      \
  private:

#define ENGINE_DEFINE_COMPONENT(Class, builder)                             \
    static void Class##_describe(::engine::TypeBuilder<Class>& builder);    \
    const ::engine::TypeInfo& Class::staticType() {                         \
        static const ::engine::TypeInfo info =                              \
            ::engine::TypeBuilder<Class>::build(#Class, &Class##_describe); \
        return info;                                                        \
    }                                                                       \
    static void Class##_describe([[maybe_unused]] ::engine::TypeBuilder<Class>& builder)
