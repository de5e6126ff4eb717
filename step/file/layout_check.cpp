/*
 * Decides whether the entity types present in a layout may form one instance, and remembers the
 * outcome. A check visits the present entities in list order, joins each with its present
 * relatives into a group, and settles the leaf at the end. The lookups for simple and complex
 * records try the stored layouts first, then the remembered refusals, and only then build a heap
 * layout and check it. A layout that passes is registered for later records; one that fails
 * belongs to its refusal until the refusals are forgotten.
 */
#include "step/file/layout_check.h"

#include <memory>
#include <unordered_map>

#include "step/engine/engine.h"
#include "step/model/model.h"

namespace ifc {
namespace {

// The state of one check. Not reentrant: the group numbers live in the
// shared descriptors.
class LayoutCheck {
 public:
  LayoutCheck(IfcLayout& layout, std::span<IfcEntityDescriptor* const> list,
              std::vector<IfcCheckMessage>& messages)
      : layout_(layout), list_(list), messages_(messages) {}

  bool Run() {
    // Group numbers left by an earlier check would pass for links found in this one, so they are
    // cleared first. After the loop over the present entities, 0 means absent.
    for (IfcEntityDescriptor* d : list_) d->group = 0;
    for (IfcEntityDescriptor* s : list_) {
      if (Present(s)) CheckEntity(s);
    }
    // With a single number handed out, all present entities share it and the walk can be skipped.
    // The counter does not fall when groups merge, so a count of 2 may still turn out to be one
    // group.
    if (success_ && groupCounter_ > 1) CheckRelated();
    if (!success_) {
      layout_.leaf = -2;
    } else if (layout_.leaf == -1) {
      // A leaf set beforehand, as SimpleLayout does, is kept when the check passes; only -1 is
      // worked out here.
      DetermineLeaf();
    }
    return success_;
  }

 private:
  bool Present(const IfcEntityDescriptor* d) const { return layout_.offsets[d->index] != -1; }

  // Adding a message and failing the check go together, so a check that passes adds no messages.
  // The check goes on after a report, so one run can collect several violations.
  void Report(IfcMsg code, std::initializer_list<std::string_view> pieces) {
    messages_.push_back({code, IfcMessageText(code, pieces)});
    success_ = false;
  }

  void CheckEntity(IfcEntityDescriptor* s) {
    current_ = s;
    // The entity may have a group already, when one earlier in the list merged it in as a subtype.
    if (s->group == 0) s->group = ++groupCounter_;
    for (IfcEntityDescriptor* const* r = s->supertypes; r && *r; ++r) {
      if (Present(*r)) {
        Merge(*r);
      } else {
        Report(IfcMsg::SupertypeMissing, {s->name, (*r)->name});
      }
    }
    if (s->oneofSubtypes) {
      // The first present subtype stays the reference: with A, B and C all present, two violations
      // are reported, A with B and A with C.
      const IfcEntityDescriptor* first = nullptr;
      for (IfcEntityDescriptor* const* r = s->oneofSubtypes; *r; ++r) {
        if (!Present(*r)) continue;
        Merge(*r);
        if (first) {
          Report(IfcMsg::OneOfViolated, {first->name, (*r)->name, s->name});
        } else {
          first = *r;
        }
      }
    } else if (s->andorSubtypes) {
      for (IfcEntityDescriptor* const* r = s->andorSubtypes; *r; ++r) {
        if (Present(*r)) Merge(*r);
      }
    } else if (s->supertypeExpr) {
      (void)CheckExpression(*s->supertypeExpr);
    }
    // Asked whichever form of subtype list was checked above; a null list makes no demand.
    if (s->abstractSubtypes && !AnyPresent(s->abstractSubtypes)) {
      Report(IfcMsg::AbstractAlone, {s->name});
    }
  }

  bool AnyPresent(IfcEntityDescriptor* const* list) const {
    for (IfcEntityDescriptor* const* r = list; r && *r; ++r) {
      if (Present(*r)) return true;
    }
    return false;
  }

  // Brings r into the group of current_. Say A and B both name C as a subtype, in list order A, B,
  // C: A takes 1 and gives it to C, then B takes 2, meets C in group 1 and renumbers that group,
  // so all three end in 2.
  void Merge(IfcEntityDescriptor* r) {
    if (r->group == 0) {
      r->group = current_->group;
    } else if (r->group != current_->group) {
      MergeGroups(r->group, current_->group);
    }
  }

  // Renumbers the whole old group, not one entity, or those linked through that entity would be
  // split from it.
  void MergeGroups(int32_t oldGroup, int32_t newGroup) {
    for (IfcEntityDescriptor* d : list_) {
      if (d->group == oldGroup) d->group = newGroup;
    }
  }

  // All present entities must share the group of the first one. One mismatch settles the matter,
  // so at most one such message is added.
  void CheckRelated() {
    const IfcEntityDescriptor* reference = nullptr;
    for (const IfcEntityDescriptor* d : list_) {
      if (d->group == 0) continue;
      if (!reference) {
        reference = d;
      } else if (d->group != reference->group) {
        Report(IfcMsg::Unrelated, {reference->name, d->name});
        return;
      }
    }
  }

  void DetermineLeaf() {
    for (const IfcEntityDescriptor* d : list_) {
      if (!Present(d)) continue;
      bool leaf;
      if (d->oneofSubtypes) {
        leaf = !AnyPresent(d->oneofSubtypes);
      } else if (d->andorSubtypes) {
        leaf = !AnyPresent(d->andorSubtypes);
      } else if (d->supertypeExpr) {
        leaf = !ExpressionPresent(*d->supertypeExpr);
      } else {
        leaf = true;
      }
      if (!leaf) continue;
      if (layout_.leaf != -1) {
        // A second leaf does not fail the check. It only means that no single entity is the most
        // derived: with leaves 10 and 12 the value goes from -1 to 10 to -2.
        layout_.leaf = -2;
        return;
      }
      layout_.leaf = d->index;
    }
  }

  // Supertype expressions: ANDOR of ANDs of terms.
  bool CheckExpression(const IfcSupertypeAndOr& e) {
    // Both operands are evaluated before they are joined, because CheckFactor also merges groups
    // and reports; a short circuit would skip the second operand's entities.
    const bool a = CheckFactor(*e.first);
    if (!e.second) return a;
    const bool b = CheckFactor(*e.second);
    return a || b;
  }

  bool CheckFactor(const IfcSupertypeAnd& f) {
    const bool a = CheckTerm(*f.first);
    if (!f.second) return a;
    const bool b = CheckTerm(*f.second);
    // AND takes both terms or neither. The message names the absent one, so a present first term
    // gives "second". The answer is still true then, so an enclosing clause counts this part as
    // present.
    if (a != b) {
      std::string text;
      AppendFactor(f, text);
      Report(IfcMsg::AndUnsatisfied, {text, current_->name, a ? "second" : "first"});
    }
    return a || b;
  }

  bool CheckTerm(const IfcSupertypeFactor& t) {
    if (t.entity) {
      // Merge writes the group number into the descriptor, which the expression holds as const.
      auto* entity = const_cast<IfcEntityDescriptor*>(t.entity);
      if (!Present(entity)) return false;
      Merge(entity);
      return true;
    }
    if (t.oneof) {
      const IfcSupertypeAndOr* first = nullptr;
      bool any = false;
      // The walk goes on after a match, so that the entities of later alternatives are merged too
      // and each further match is reported against the first.
      for (const IfcSupertypeAndOr* const* e = t.oneof; *e; ++e) {
        if (!CheckExpression(**e)) continue;
        any = true;
        if (!first) {
          first = *e;
          continue;
        }
        std::string firstText, thisText, termText;
        AppendExpression(*first, firstText);
        AppendExpression(**e, thisText);
        AppendTerm(t, termText);
        Report(IfcMsg::OneOfClause, {firstText, thisText, current_->name, termText});
      }
      return any;
    }
    return t.nested && CheckExpression(*t.nested);
  }

  // The Present functions neither merge nor report, so they may stop early, and DetermineLeaf can
  // ask about an expression again without repeating its messages.
  bool ExpressionPresent(const IfcSupertypeAndOr& e) const {
    return FactorPresent(*e.first) || (e.second && FactorPresent(*e.second));
  }
  bool FactorPresent(const IfcSupertypeAnd& f) const {
    return TermPresent(*f.first) || (f.second && TermPresent(*f.second));
  }
  bool TermPresent(const IfcSupertypeFactor& t) const {
    if (t.entity) return Present(t.entity);
    if (t.oneof) {
      for (const IfcSupertypeAndOr* const* e = t.oneof; *e; ++e) {
        if (ExpressionPresent(**e)) return true;
      }
      return false;
    }
    return t.nested && ExpressionPresent(*t.nested);
  }

  static void AppendExpression(const IfcSupertypeAndOr& e, std::string& out) {
    AppendFactor(*e.first, out);
    if (e.second) {
      out.append(" ANDOR ");
      AppendFactor(*e.second, out);
    }
  }
  static void AppendFactor(const IfcSupertypeAnd& f, std::string& out) {
    AppendTerm(*f.first, out);
    if (f.second) {
      out.append(" AND ");
      AppendTerm(*f.second, out);
    }
  }
  static void AppendTerm(const IfcSupertypeFactor& t, std::string& out) {
    if (t.entity) {
      out.append(t.entity->name);
    } else if (t.oneof) {
      out.append("ONEOF (");
      for (const IfcSupertypeAndOr* const* e = t.oneof; *e; ++e) {
        if (e != t.oneof) out.append(", ");
        AppendExpression(**e, out);
      }
      out.append(")");
    } else if (t.nested) {
      AppendExpression(*t.nested, out);
    }
  }

  IfcLayout& layout_;
  std::span<IfcEntityDescriptor* const> list_;
  std::vector<IfcCheckMessage>& messages_;
  // Merge and the expression checks work for this entity, so CheckEntity sets it before calling
  // them.
  const IfcEntityDescriptor* current_ = nullptr;
  int32_t groupCounter_ = 0;
  bool success_ = true;
};

// A refused combination and what its check reported, so that later records
// of it are refused with the same messages without a second check.
struct Refusal {
  IfcLayout* layout = nullptr;
  std::vector<IfcCheckMessage> messages;
  ~Refusal() { FreeLayout(layout); }
};

// Different combinations may share a key, hence the multimap: the key narrows the search and the
// comparison of offsets decides.
struct RefusalMemory {
  std::unordered_multimap<uint32_t, std::unique_ptr<Refusal>> complex;
  std::unique_ptr<Refusal> simple[kEntityOffsetCount];

  const Refusal* FindComplex(const IfcLayout& candidate) const {
    auto [from, to] = complex.equal_range(candidate.key);
    for (auto it = from; it != to; ++it) {
      if (it->second->layout->Equals(candidate.offsets)) return it->second.get();
    }
    return nullptr;
  }
};

RefusalMemory& Refusals() {
  static RefusalMemory memory;
  return memory;
}

std::span<IfcEntityDescriptor* const> SchemaList() { return {SchemaEntityList, kEntityCount}; }

// Checks a heap layout; answers it when it passes, or keeps it with the
// messages as a refusal and answers null.
IfcLayout* CheckNewLayout(IfcLayout* layout, uint32_t instanceNumber, std::unique_ptr<Refusal>* refusal) {
  auto kept = std::make_unique<Refusal>();
  const bool ok = CheckLayoutQuietly(*layout, SchemaList(), kept->messages);
  ReportCheckMessages(kept->messages, instanceNumber);
  if (ok) return layout;
  // Set only after a failure: the destructor of Refusal frees its layout, and one that passed must
  // outlive this call.
  kept->layout = layout;
  *refusal = std::move(kept);
  return nullptr;
}

}  // namespace

bool CheckLayoutQuietly(IfcLayout& layout, std::span<IfcEntityDescriptor* const> list,
                        std::vector<IfcCheckMessage>& messages) {
  return LayoutCheck(layout, list, messages).Run();
}

// The instance number is added here and not in the kept text, so the same messages can serve every
// later record of a refused combination.
void ReportCheckMessages(const std::vector<IfcCheckMessage>& messages, uint32_t instanceNumber) {
  for (const IfcCheckMessage& m : messages) {
    std::string line = "Reading instance #";
    line.append(UDecText(instanceNumber).View());
    line.append(": ");
    line.append(m.text);
    IfcReport(m.code, line);
  }
}

bool CheckLayout(IfcLayout& layout, std::span<IfcEntityDescriptor* const> list, uint32_t instanceNumber) {
  std::vector<IfcCheckMessage> messages;
  const bool ok = CheckLayoutQuietly(layout, list, messages);
  ReportCheckMessages(messages, instanceNumber);
  return ok;
}

const IfcLayout* SimpleLayout(int32_t entityIndex, uint32_t instanceNumber) {
  // Asked before the refusals, so a layout that ComplexLayout stores later for this entity wins
  // over an earlier refusal.
  if (const IfcLayout* known = EntityLayouts[entityIndex]) return known;
  RefusalMemory& refusals = Refusals();
  if (const Refusal* refused = refusals.simple[entityIndex].get()) {
    ReportCheckMessages(refused->messages, instanceNumber);
    return nullptr;
  }
  int32_t chain[kEntityOffsetCount];
  int32_t depth = 0;
  // Follows the first supertype only. A further supertype outside this chain gets no block, and
  // the check then reports it as missing.
  for (const IfcEntityDescriptor* d = &EntityDescriptors[entityIndex]; d && depth < kEntityOffsetCount;
       d = d->supertypes ? d->supertypes[0] : nullptr) {
    chain[depth++] = d->index;
  }
  IfcLayout* layout = NewLayout();
  layout->leaf = entityIndex;
  // The chain was collected from the entity upwards, so it is emptied from its end: for 9, 4, 1
  // the blocks are added as 1, 4, 9.
  while (depth > 0) {
    const int32_t e = chain[--depth];
    layout->AddBlock(e, EntityDescriptors[e].blockSize);
  }
  if (!CheckNewLayout(layout, instanceNumber, &refusals.simple[entityIndex])) return nullptr;
  RegisterLayout(layout);
  EntityLayouts[entityIndex] = layout;
  return layout;
}

const IfcLayout* ComplexLayout(const IfcLayout& candidate, uint32_t instanceNumber) {
  if (const IfcLayout* known = FindLayout(candidate)) return known;
  RefusalMemory& refusals = Refusals();
  if (const Refusal* refused = refusals.FindComplex(candidate)) {
    ReportCheckMessages(refused->messages, instanceNumber);
    return nullptr;
  }
  // The check writes the leaf and the layout may be kept, so it works on a copy; the candidate
  // stays the caller's to reuse.
  IfcLayout* layout = CopyLayout(candidate);
  std::unique_ptr<Refusal> refusal;
  if (!CheckNewLayout(layout, instanceNumber, &refusal)) {
    // Filed under the candidate's key, the one FindComplex searches by.
    refusals.complex.emplace(candidate.key, std::move(refusal));
    return nullptr;
  }
  RegisterLayout(layout);
  // With several leaves the value is -2 and there is no entity to store the layout for.
  if (layout->leaf >= 0) EntityLayouts[layout->leaf] = layout;
  return layout;
}

const IfcLayout* UserDefinedLayout() {
  if (const IfcLayout* known = EntityLayouts[kUserDefinedEntity]) return known;
  IfcLayout* layout = NewLayout();
  layout->leaf = kUserDefinedEntity;
  layout->AddBlock(kUserDefinedEntity, EntityDescriptors[kUserDefinedEntity].blockSize);
  RegisterLayout(layout);
  EntityLayouts[kUserDefinedEntity] = layout;
  return layout;
}

// Dropping a refusal also frees its layout. The combination is checked afresh when it next turns
// up.
void ForgetRefusedLayouts() {
  RefusalMemory& refusals = Refusals();
  refusals.complex.clear();
  for (auto& r : refusals.simple) r.reset();
}

}  // namespace ifc
