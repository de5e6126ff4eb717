#pragma once
// What the typed interface's tests share: instances of any entity type and
// set values of every type that creators and setters take.

#include <algorithm>
#include <cstdio>
#include <type_traits>
#include <vector>

#include "step/file/tests/file_test_support.h"
#include "step/typed/typed.h"

namespace ifc::test {

// The first entity that can be instantiated on its own and holds the block.
inline int32_t ConcreteHolding(int32_t entity) {
  for (int32_t e = 0; e < kUserDefinedEntity; ++e) {
    if (EntityDescriptors[e].abstractSubtypes != nullptr) continue;
    for (const IfcEntityDescriptor* d = &EntityDescriptors[e]; d; d = d->supertypes ? d->supertypes[0] : nullptr) {
      if (d->index == entity) return e;
    }
  }
  return -1;
}

// The entities of a simple chain, root first.
inline std::vector<int32_t> ChainOf(int32_t leaf) {
  std::vector<int32_t> chain;
  for (const IfcEntityDescriptor* d = &EntityDescriptors[leaf]; d; d = d->supertypes ? d->supertypes[0] : nullptr) {
    chain.push_back(d->index);
  }
  std::reverse(chain.begin(), chain.end());
  return chain;
}

inline bool InChain(const std::vector<int32_t>& chain, int32_t entity) {
  return std::find(chain.begin(), chain.end(), entity) != chain.end();
}

template <class T>
struct ElementOf;
template <class E>
struct ElementOf<IfcSet<E>> {
  using Type = E;
};
template <class E>
struct ElementOf<IfcList<E>> {
  using Type = E;
};

// Values for the arguments of any creator or setter, each set and told apart
// from the others by its position; referenced instances are made in the file.
class Arguments {
 public:
  explicit Arguments(MemoryFile& file) : file_(file) {}

  IfcInstance* Instance(int32_t entity) { return file_.CreateInstance(ConcreteHolding(entity)); }

  template <class T>
  T Make(int position) {
    if constexpr (std::is_base_of_v<IfcHandle, T>) {
      return T(Instance(T::kEntityIndex));
    } else if constexpr (std::is_base_of_v<IfcString, T>) {
      char text[32];
      std::snprintf(text, sizeof text, "p%02dxxxxxxxxxxxxxxxxxxx", position);
      return T(text);
    } else if constexpr (std::is_base_of_v<IfcReal, T>) {
      return T(1.25 + position);
    } else if constexpr (std::is_base_of_v<IfcInt, T>) {
      return T(position + 1);
    } else if constexpr (std::is_same_v<T, IfcBool>) {
      return IfcBool(position % 2 == 0 ? IfcBool::kTrue : IfcBool::kFalse);
    } else if constexpr (std::is_same_v<T, IfcLogic>) {
      return IfcLogic(IfcLogic::kUnknown);
    } else if constexpr (requires { T::kNames; }) {
      return T(position % T::kCount + 1);
    } else if constexpr (std::is_same_v<T, IfcValue>) {
      return IfcValue(Make<IfcLabel>(position));
    } else if constexpr (std::is_same_v<T, IfcCompoundPlaneAngleMeasure>) {
      T angle{IfcEmptyAggr()};
      for (int32_t part : {1, 2, position}) angle.Add(part);
      return angle;
    } else if constexpr (IfcSelectKind<T>) {
      return T(IfcHandle(Instance(T::Type().entityMembers[0])));
    } else {
      return Aggregate<T>(position);
    }
  }

 private:
  // Two elements, or three points (a polygon needs three), within every
  // bound of the schema's aggregates.
  template <class T>
  T Aggregate(int position) {
    using E = typename ElementOf<T>::Type;
    T aggregate{IfcEmptyAggr()};
    const int count = std::is_same_v<E, IfcCartesianPoint_Hnd> ? 3 : 2;
    for (int i = 0; i < count; ++i) {
      const E element = Make<E>(position + i);
      if constexpr (std::is_base_of_v<IfcHandle, E>) {
        aggregate.Add(element.instance);
      } else if constexpr (IfcSelectKind<E>) {
        aggregate.Add(element.Box());
      } else {
        aggregate.Add(element);
      }
    }
    return aggregate;
  }

  MemoryFile& file_;
};

}  // namespace ifc::test
