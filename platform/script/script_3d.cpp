/*
 * Runs a parsed script statement by statement and collects the bodies it builds. Run first pairs
 * the IF, ELSE and ENDIF lines, then steps through the statements and hands each to Execute, which
 * passes it on by its word. Transformations change a stack whose top places later points, profiles
 * and cuts. Boundary statements gather parts until BODY joins them, while EXTRUDE makes a prism at
 * once; both end in Emit, which subtracts the cuts open at that moment. A wrong statement adds an
 * error and the run goes on.
 */
#include "platform/script/script_3d.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <set>

#include "platform/script/profile_contours.h"
#include "platform/script/solids.h"
#include "platform/script/space.h"

namespace planora::script {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The matrix is three rows of four with the offset last in each row, so x, y and z land at indexes
// 3, 7 and 11.
Matrix34 Translation(double x, double y, double z) { return {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z}; }
Matrix34 Scaling(double x, double y, double z) { return {x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0}; }
// Axis 0 is x, 1 is y and any other value z. Turning 90 degrees about z gives the first column (0,
// 1, 0), so the x axis goes to the y axis.
Matrix34 Rotation(int axis, double degrees) {
  const double c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
  switch (axis) {
    case 0: return {1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0};
    case 1: return {c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0};
    default: return {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0};
  }
}

// A cut as the statement gave it: the coordinates it was made in, and for
// polygons their contours and the direction of the tube they cut.
struct Cut {
  // True cuts by the plane z = 0 of the frame. False with no loops is a cut that removes nothing
  // and only waits for its CUTEND.
  bool plane = true;
  // Copied when the cut is made, so transformations that follow do not move the cut.
  Matrix34 frame = kIdentity;
  std::vector<PlanLoop> loops;
  Vec3 along{0, 0, 1};
};

// Serves a single Run, which moves the result out at its end. The variables are a copy, so
// assignments in the script do not reach the caller's map.
class Evaluator {
 public:
  Evaluator(const Variables& variables, int16_t material) : vars_(variables), material_(material) {}

  Evaluation Run(const Script& script) {
    // The reader's errors come first, ahead of those found while running.
    out_.errors = script.errors;
    const std::vector<Statement>& s = script.statements;
    // The size of the script stands for "none" in both lists.
    std::vector<size_t> elseOf(s.size(), s.size()), endOf(s.size(), s.size());
    Match(s, elseOf, endOf);
    for (size_t pc = 0; pc < s.size(); ++pc) {
      const Statement& st = s[pc];
      line_ = st.line;
      switch (st.kind) {
        case Statement::Kind::If: {
          const bool holds = Truth(*st.args[0]);
          if (st.then) {
            if (holds) Execute(*st.then);
          } else if (!holds) {
            // The loop's own ++pc then steps past the line landed on. With IF at 2, ELSE at 5 and
            // ENDIF at 8, a false condition goes on at 6, or at 9 if there is no ELSE. Without an
            // ENDIF the run ends here.
            pc = elseOf[pc] < s.size() ? elseOf[pc] : endOf[pc];
          }
          break;
        }
        // Met only after the true branch has run, since a false IF lands beyond its ELSE.
        case Statement::Kind::Else: pc = endOf[pc]; break;
        case Statement::Kind::EndIf: break;
        default: Execute(st); break;
      }
    }
    // Only BODY turns the gathered parts into a body, so what is left here is reported and not
    // built.
    if (!verts_.empty() || !edges_.empty() || !pgons_.empty()) Error("statements after the last BODY");
    return std::move(out_);
  }

 private:
  // The ELSE and ENDIF of each block IF, and the ENDIF of each ELSE.
  void Match(const std::vector<Statement>& s, std::vector<size_t>& elseOf, std::vector<size_t>& endOf) {
    // A stack of the block IFs not yet closed, so that ELSE and ENDIF belong to the innermost one.
    // A one-line IF has no ENDIF and stays out.
    std::vector<size_t> open;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i].kind == Statement::Kind::If && !s[i].then) open.push_back(i);
      if (s[i].kind == Statement::Kind::Else) {
        if (open.empty()) continue;
        elseOf[open.back()] = i;
      }
      if (s[i].kind == Statement::Kind::EndIf && !open.empty()) {
        const size_t at = open.back();
        open.pop_back();
        endOf[at] = i;
        if (elseOf[at] < s.size()) endOf[elseOf[at]] = i;
      }
    }
    // Names the innermost open IF only, even if several are open.
    if (!open.empty()) out_.errors.push_back("line " + std::to_string(s[open.back()].line) + ": IF without ENDIF");
  }

  void Error(const std::string& what) { out_.errors.push_back("line " + std::to_string(line_) + ": " + what); }


  // What cannot be evaluated gives the number 0 after its error, so callers go on with a usable
  // value.
  Value Eval(const Expr& e) {
    switch (e.kind) {
      case Expr::Kind::Number: return Value::Of(e.number);
      case Expr::Kind::Text: return Value::Of(e.text);
      case Expr::Kind::Name: {
        const auto it = vars_.find(e.text);
        if (it != vars_.end()) return it->second;
        // The set makes a missing name an error once per run, however often it is used.
        if (unknown_.insert(e.text).second) Error("no value named " + e.text);
        return Value::Of(0.0);
      }
      case Expr::Kind::Unary: {
        const double v = Eval(*e.operands[0]).number;
        // NOT gives 1 for zero and 0 for anything else; a unary plus leaves the number as it is.
        return Value::Of(e.text == "-" ? -v : (e.text == "NOT" ? double(v == 0) : v));
      }
      case Expr::Kind::Binary: return Binary(e);
      case Expr::Kind::Call: Error("no function " + e.text); return Value::Of(0.0);
    }
    return Value::Of(0.0);
  }

  // Both sides are evaluated before the operator is looked at, so AND and OR do not stop early:
  // with x = 0, "x <> 0 AND 1 / x > 2" still reports a division by zero.
  Value Binary(const Expr& e) {
    const Value a = Eval(*e.operands[0]), b = Eval(*e.operands[1]);
    const std::string& op = e.text;
    // A text never equals a number: comparing the two gives 0 for "=" and 1 for "<>". Other
    // operators on texts are errors.
    if (a.isText || b.isText) {
      if (op == "=") return Value::Of(double(a.isText == b.isText && a.text == b.text));
      if (op == "<>") return Value::Of(double(!(a.isText == b.isText && a.text == b.text)));
      Error("a text in arithmetic");
      return Value::Of(0.0);
    }
    const double x = a.number, y = b.number;
    if (op == "+") return Value::Of(x + y);
    if (op == "-") return Value::Of(x - y);
    if (op == "*") return Value::Of(x * y);
    if (op == "/" || op == "%") {
      if (y == 0) {
        Error("a division by zero");
        return Value::Of(0.0);
      }
      // The remainder takes the sign of the left side: -7 % 3 is -1.
      return Value::Of(op == "/" ? x / y : std::fmod(x, y));
    }
    if (op == "^") return Value::Of(std::pow(x, y));
    // Compared exactly, with no tolerance: 0.1 + 0.2 = 0.3 gives 0.
    if (op == "=") return Value::Of(double(x == y));
    if (op == "<>") return Value::Of(double(x != y));
    if (op == "<") return Value::Of(double(x < y));
    if (op == ">") return Value::Of(double(x > y));
    if (op == "<=") return Value::Of(double(x <= y));
    if (op == ">=") return Value::Of(double(x >= y));
    if (op == "AND") return Value::Of(double(x != 0 && y != 0));
    if (op == "OR") return Value::Of(double(x != 0 || y != 0));
    return Value::Of(0.0);
  }

  bool Truth(const Expr& e) {
    const Value v = Eval(e);
    return v.isText ? !v.text.empty() : v.number != 0;
  }

  // Checks the count before evaluating anything. On an empty result the error is already recorded,
  // so callers need not add one; errors inside an argument leave a 0 in its place.
  std::optional<std::vector<double>> Numbers(const Statement& s, size_t least, size_t most) {
    if (s.unread || s.args.size() < least || s.args.size() > most) {
      Error(s.word + " takes " + std::to_string(least) + (least == most ? "" : " or more") + " values, not " +
            (s.unread ? std::string("these") : std::to_string(s.args.size())));
      return std::nullopt;
    }
    std::vector<double> v;
    for (const ExprPtr& e : s.args) v.push_back(Eval(*e).number);
    return v;
  }

  // Each entry of the stack is the product of all transformations up to it, so the last one alone
  // places a point and DEL needs no inverse.
  const Matrix34& Current() const { return composed_.empty() ? kIdentity : composed_.back(); }
  void Push(const Matrix34& m) {
    composed_.push_back(Compose(Current(), m));
  }

  void Execute(const Statement& s) {
    if (s.kind == Statement::Kind::Assign) {
      vars_[s.word] = Eval(*s.args[0]);
      return;
    }
    const std::string& w = s.word;
    if (Transformation(s)) return;
    if (w == "VERT" || w == "VECT" || w == "EDGE" || w == "PGON" || w == "BODY") return Boundary(s);
    if (w == "EXTRUDE") return Extrude(s);
    if (w == "CUTPLANE" || w == "CUTPOLY" || w == "CUTPOLYA" || w == "CUTEND") return CutStatement(s);
    // Its arguments are not evaluated, so mistakes in them go unreported.
    if (w == "HOTSPOT") return;
    if (std::find(out_.notEvaluated.begin(), out_.notEvaluated.end(), w) == out_.notEvaluated.end())
      out_.notEvaluated.push_back(w);
  }

  // True when the word was a transformation, even a wrong one, so that Execute looks no further.
  bool Transformation(const Statement& s) {
    const std::string& w = s.word;
    if (w == "DEL") {
      size_t n = 1;
      // TOP is taken as a word here, before any variable of that name could be read.
      if (s.args.size() == 1 && s.args[0]->kind == Expr::Kind::Name && s.args[0]->text == "TOP") {
        n = composed_.size();
      } else if (const auto v = Numbers(s, 1, 1)) {
        // A fraction is cut off and a negative count becomes 0: DEL 2.7 takes two off.
        n = size_t(std::max(0.0, (*v)[0]));
      }
      // Without this limit the unsigned subtraction below would wrap to a huge size.
      if (n > composed_.size()) {
        Error("DEL of more transformations than there are");
        n = composed_.size();
      }
      composed_.resize(composed_.size() - n);
      return true;
    }
    static const std::set<std::string> kWords = {"ADD",  "ADDX", "ADDY", "ADDZ", "MUL",  "MULX",
                                                 "MULY", "MULZ", "ROTX", "ROTY", "ROTZ", "XFORM"};
    if (!kWords.count(w)) return false;
    const size_t count = w == "ADD" || w == "MUL" ? 3 : (w == "XFORM" ? 12 : 1);
    const auto v = Numbers(s, count, count);
    if (!v) {
      Push(kIdentity);  // a DEL after it still takes it off
      return true;
    }
    const std::vector<double>& a = *v;
    Matrix34 m = kIdentity;
    if (w == "ADD") m = Translation(a[0], a[1], a[2]);
    else if (w == "ADDX") m = Translation(a[0], 0, 0);
    else if (w == "ADDY") m = Translation(0, a[0], 0);
    else if (w == "ADDZ") m = Translation(0, 0, a[0]);
    else if (w == "MUL") m = Scaling(a[0], a[1], a[2]);
    else if (w == "MULX") m = Scaling(a[0], 1, 1);
    else if (w == "MULY") m = Scaling(1, a[0], 1);
    else if (w == "MULZ") m = Scaling(1, 1, a[0]);
    else if (w == "ROTX") m = Rotation(0, a[0]);
    else if (w == "ROTY") m = Rotation(1, a[0]);
    else if (w == "ROTZ") m = Rotation(2, a[0]);
    else std::copy(a.begin(), a.end(), m.begin());
    Push(m);
    return true;
  }

  void Boundary(const Statement& s) {
    const std::string& w = s.word;
    // Any error raised after this point, also one inside an argument, shows as a longer list at
    // the end and marks the body as broken.
    const size_t errors = out_.errors.size();
    if (w == "BODY") {
      const auto v = Numbers(s, 1, 1);
      // Returns before the broken mark is updated, so a mistake in BODY itself does not spoil the
      // body after it. A wrong argument counts as not closed.
      return CloseBody(v && (*v)[0] == 1);
    }
    if (w == "VERT") {
      // Placed by the transformation in force now; later ones do not move points already given.
      if (const auto v = Numbers(s, 3, 3)) verts_.push_back(Apply(Current(), {(*v)[0], (*v)[1], (*v)[2]}));
    } else if (w == "VECT") {
      (void)Numbers(s, 3, 3);
    } else if (w == "EDGE") {
      if (const auto v = Numbers(s, 5, 5)) {
        // Anything below 1 is stored as 0, meaning no polygon on that side. The fifth value of an
        // EDGE is required but not kept.
        const auto polygon = [](double p) { return p < 1 ? 0 : int32_t(p); };
        edges_.push_back({int32_t((*v)[0]), int32_t((*v)[1]), polygon((*v)[2]), polygon((*v)[3])});
      }
    } else if (w == "PGON") {
      const auto v = Numbers(s, 3, 1u << 20);
      const auto n = v ? size_t(std::max(0.0, (*v)[0])) : 0;
      // The count and two more values stand before the edges, so a PGON of 4 edges has 7 values.
      // Edge numbers keep their sign.
      if (v && v->size() != n + 3) {
        Error("PGON of " + std::to_string(n) + " edges lists " + std::to_string(v->size() - 3));
      } else if (v) {
        BodyPolygon p;
        p.material = material_;
        for (size_t k = 3; k < v->size(); ++k) p.edges.push_back(int32_t((*v)[k]));
        pgons_.push_back(std::move(p));
      }
    }
    broken_ = broken_ || out_.errors.size() > errors;
  }

  // The body of the statements since the last BODY, when every reference
  // in it names what it holds.
  void CloseBody(bool closed) {
    Body b;
    b.material = material_;
    b.flags = closed ? 0 : 1;
    b.vertices = std::move(verts_);
    b.edges = std::move(edges_);
    b.polygons = std::move(pgons_);
    // A moved-from vector has no promised content; clearing makes the next body number its parts
    // from 1 again.
    verts_.clear();
    edges_.clear();
    pgons_.clear();
    // Drops the body and resets the mark together, so one bad statement costs only its own body.
    // Its error is already listed.
    if (std::exchange(broken_, false)) return;
    // References count from 1. Polygon 0 passes as "none", and an edge in a PGON is checked by its
    // absolute value, so 0 and negative numbers in range pass too.
    const auto vertices = int32_t(b.vertices.size()), polygons = int32_t(b.polygons.size());
    for (const BodyEdge& e : b.edges)
      if (e.vertex1 < 1 || e.vertex1 > vertices || e.vertex2 < 1 || e.vertex2 > vertices || e.polygon1 > polygons ||
          e.polygon2 > polygons)
        return Error("an EDGE names a vertex or polygon the body does not have");
    for (const BodyPolygon& p : b.polygons)
      for (int32_t e : p.edges)
        if (std::abs(e) > int32_t(b.edges.size())) return Error("a PGON names an edge the body does not have");
    Emit(std::move(b));
  }

  void Extrude(const Statement& s) {
    const auto v = Numbers(s, 5, 1u << 20);
    if (!v) return;
    const auto n = size_t(std::max(0.0, (*v)[0]));
    // Five values lead, then x, y and status for each entry: 3 entries make 14 values. The fifth
    // value is counted but not used.
    if (v->size() != 5 + 3 * n) return Error("EXTRUDE of " + std::to_string(n) + " entries lists another number");
    std::vector<StatusEntry> entries;
    for (size_t k = 0; k < n; ++k)
      entries.push_back({(*v)[5 + 3 * k], (*v)[6 + 3 * k], int((*v)[7 + 3 * k])});
    std::vector<PlanLoop> loops;
    std::string why;
    if (!ContoursOfStatusList(entries, loops, why)) return Error("EXTRUDE: " + why);
    const Vec3 along{(*v)[1], (*v)[2], (*v)[3]};
    // From 0 to 1 along the given vector, so its length is the height of the prism.
    const Solid prism = Prism(loops, Current(), along, 0, 1);
    if (prism.empty()) return Error("EXTRUDE of no area");
    Emit(BodyOfSolid(prism, material_), &prism);
  }

  // Cuts nest as a stack: CUTEND closes the one opened last, and the cuts still open apply to each
  // body emitted meanwhile.
  void CutStatement(const Statement& s) {
    const std::string& w = s.word;
    if (w == "CUTEND") {
      if (cuts_.empty()) return Error("CUTEND without a cut");
      cuts_.pop_back();
      return;
    }
    Cut cut;
    cut.frame = Current();
    if (w == "CUTPLANE") {
      if (!s.args.empty()) Error("CUTPLANE with values: the plane z = 0 is cut");
      cuts_.push_back(cut);
      return;
    }
    cut.plane = false;
    const auto v = Numbers(s, 1, 1u << 20);
    if (!v) return NoCut();
    const auto n = size_t(std::max(0.0, (*v)[0]));
    std::vector<StatusEntry> entries;
    size_t next = 0;
    if (w == "CUTPOLY") {
      // The count, two values per point and perhaps a direction of three: 4 points make 9 or 12
      // values.
      if (v->size() != 1 + 2 * n && v->size() != 4 + 2 * n) return Mistaken("CUTPOLY of " + std::to_string(n));
      for (size_t k = 0; k < n; ++k) entries.push_back({(*v)[1 + 2 * k], (*v)[2 + 2 * k], 0});
      next = 1 + 2 * n;
    } else {
      // Three values lead here and each entry has three: 4 entries make 15 or 18 values.
      if (v->size() != 3 + 3 * n && v->size() != 6 + 3 * n) return Mistaken("CUTPOLYA of " + std::to_string(n));
      for (size_t k = 0; k < n; ++k)
        entries.push_back({(*v)[3 + 3 * k], (*v)[4 + 3 * k], int((*v)[5 + 3 * k])});
      next = 3 + 3 * n;
    }
    // Exactly three values after the last entry are the direction; without them it stays the z
    // axis of the frame.
    if (next + 3 == v->size()) cut.along = {(*v)[next], (*v)[next + 1], (*v)[next + 2]};
    std::string why;
    if (!ContoursOfStatusList(entries, cut.loops, why) || Length(cut.along) <= 0) {
      // The reason is empty when the contours were good and only the direction failed.
      Mistaken(w + ": " + (why.empty() ? "a direction of no length" : why));
      return;
    }
    cuts_.push_back(std::move(cut));
  }

  // A cut that cannot be made still opens one, so that its CUTEND closes it.
  void NoCut() {
    Cut none;
    none.plane = false;
    cuts_.push_back(none);
  }
  void Mistaken(const std::string& what) {
    Error(what);
    NoCut();
  }

  // The solid to subtract, made large enough to pass right through the box from low to high.
  Solid CutSolid(const Cut& cut, const Vec3& low, const Vec3& high) const {
    const Vec3 origin = Apply(cut.frame, {0, 0, 0});
    double reach = 1;
    for (int k = 0; k < 8; ++k) {
      // The three bits of k choose low or high per axis, which gives the eight corners.
      const Vec3 corner{(k & 1) ? high[0] : low[0], (k & 2) ? high[1] : low[1], (k & 4) ? high[2] : low[2]};
      reach = std::max(reach, Length(Sub(corner, origin)));
    }
    // The frame of a cut can be scaled; its reach is taken in its own units.
    double shrink = 1e300;
    for (int c = 0; c < 3; ++c) {
      // The length of a column is the scale of that axis; the smallest one needs the most units to
      // cover the same distance.
      const double l = Length({cut.frame[size_t(c)], cut.frame[size_t(4 + c)], cut.frame[size_t(8 + c)]});
      if (l > 0) shrink = std::min(shrink, l);
    }
    // With the farthest corner 10 away and a scale of 0.5 this is 4 * 10 / 0.5 + 1 = 81 units, or
    // 40.5 in the part's coordinates.
    reach = 4 * reach / (shrink > 0 && shrink < 1e300 ? shrink : 1) + 1;
    if (cut.plane) return HalfSpace(cut.frame, reach);
    if (cut.loops.empty()) return {};
    const double l = Length(cut.along);
    // Made a unit vector first, so that the reach does not depend on the length given; the tube
    // runs both ways from the frame.
    return Prism(cut.loops, cut.frame, Scale(cut.along, 1 / l), -reach, reach);
  }

  void Emit(Body body, const Solid* solid = nullptr) {
    bool cut = false;
    // When only cuts that remove nothing are open, the body goes out as it was built, without the
    // way through a solid.
    for (const Cut& c : cuts_) cut = cut || c.plane || !c.loops.empty();
    if (!cut) {
      out_.bodies.push_back(std::move(body));
      return;
    }
    Solid s = solid ? *solid : SolidOfBody(body);
    for (const Cut& c : cuts_) {
      // The bounds are taken anew for each cut, as the cuts before it may have changed the solid.
      Vec3 low, high;
      if (!Bounds(s, low, high)) break;
      s = Subtract(std::move(s), CutSolid(c, low, high));
    }
    if (s.empty()) return;
    Body result = BodyOfSolid(s, material_);
    // The rebuilt body takes over the closed or open flag of the one it came from.
    result.flags = body.flags;
    if (!result.polygons.empty()) out_.bodies.push_back(std::move(result));
  }

  Variables vars_;
  int16_t material_;
  Evaluation out_;
  int32_t line_ = 0;
  std::set<std::string> unknown_;
  std::vector<Matrix34> composed_;
  std::vector<std::array<double, 3>> verts_;
  std::vector<BodyEdge> edges_;
  std::vector<BodyPolygon> pgons_;
  // Open cuts, the one made last at the end.
  std::vector<Cut> cuts_;
  // Set by a wrong boundary statement and held until the next BODY.
  bool broken_ = false;
};

}  // namespace

Evaluation Evaluate3D(const std::string& text, const Variables& variables, int16_t material) {
  return Evaluate3D(ParseScript(text), variables, material);
}

Evaluation Evaluate3D(const Script& script, const Variables& variables, int16_t material) {
  // A new evaluator per call, so no variables, transformations or cuts carry over from one script
  // to the next.
  return Evaluator(variables, material).Run(script);
}

// Looks from the newest text back and compares whole texts, so two different scripts cannot be
// mistaken for each other.
const Script& ReadScripts::Of(const std::string& text) {
  for (size_t k = kept_.size(); k-- > 0;) {
    if (kept_[k].first != text) continue;
    // Moves the found one to the end and keeps the order of the rest: a, b, c, d with b found
    // becomes a, c, d, b.
    if (k + 1 != kept_.size()) std::rotate(kept_.begin() + long(k), kept_.begin() + long(k) + 1, kept_.end());
    return *kept_.back().second;
  }
  // The first one is the one not met for longest. Erasing it ends the references handed out for
  // it.
  if (kept_.size() == kKept) kept_.erase(kept_.begin());
  // Each script sits behind its own pointer, so growing or rotating the vector does not move it.
  kept_.emplace_back(text, std::make_unique<Script>(ParseScript(text)));
  return *kept_.back().second;
}

}  // namespace planora::script
