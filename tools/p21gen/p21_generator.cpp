#include "tools/p21gen/p21_generator.h"

#include <charconv>
#include <string>
#include <vector>

namespace p21gen {
namespace {

// xorshift64*: the same numbers on every platform, unlike the standard
// library's distributions.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  uint64_t Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(Next() % n); }
  double Coordinate() {
    double v = static_cast<double>(static_cast<int64_t>(Next() % 2000000001ull) - 1000000000) / 1000.0;
    return Below(8) == 0 ? static_cast<double>(static_cast<int64_t>(v)) : v;
  }

 private:
  uint64_t state_;
};

constexpr char kGuidAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
constexpr const char* kWords[] = {"Wall", "Slab", "Door", "Window", "Column", "Beam", "Basic", "Exterior",
                                  "Interior", "Concrete", "Brick", "Glass", "Level", "Room", "Zone"};

class Writer {
 public:
  Writer(std::FILE* out, uint64_t seed, Options options) : out_(out), rnd_(seed), options_(options) {}

  GeneratedFile Run(uint64_t target) {
    Header();
    Fixed();
    while (written_ + buf_.size() < target) Group();
    Put("ENDSEC;\nEND-ISO-10303-21;\n");
    Flush();
    return {written_, records_};
  }

 private:
  void Put(std::string_view s) {
    buf_.append(s);
    if (buf_.size() > (1u << 20)) Flush();
  }
  void Flush() {
    std::fwrite(buf_.data(), 1, buf_.size(), out_);
    written_ += buf_.size();
    buf_.clear();
  }
  void Num(uint64_t v) {
    char t[24];
    auto r = std::to_chars(t, t + sizeof t, v);
    buf_.append(t, static_cast<size_t>(r.ptr - t));
  }
  void Real(double v) {
    char t[40];
    auto r = std::to_chars(t, t + sizeof t, v);
    std::string_view s(t, static_cast<size_t>(r.ptr - t));
    bool point = s.find('.') != std::string_view::npos;
    size_t e = s.find('e');
    if (e == std::string_view::npos) {
      buf_.append(s);
      if (!point) buf_.push_back('.');
    } else {
      buf_.append(s.substr(0, e));
      if (!point) buf_.push_back('.');
      buf_.push_back('E');
      buf_.append(s.substr(e + 1));
    }
  }
  uint64_t Begin(std::string_view keyword) {
    uint64_t n = ++next_;
    buf_.push_back('#');
    Num(n);
    buf_.push_back('=');
    if (!keyword.empty()) Keyword(keyword);
    buf_.push_back('(');
    ++records_;
    return n;
  }
  void Keyword(std::string_view keyword) {
    if (options_.userDefined) buf_.push_back('!');
    buf_.append(keyword);
  }
  // A typed parameter "KEYWORD(".
  void Typed(std::string_view keyword) {
    Keyword(keyword);
    buf_.push_back('(');
  }
  void End() { Put(");\n"); }
  void Ref(uint64_t n) {
    buf_.push_back('#');
    Num(n);
  }
  void Guid() {
    buf_.push_back('\'');
    for (int i = 0; i < 22; ++i) buf_.push_back(kGuidAlphabet[rnd_.Below(64)]);
    buf_.push_back('\'');
  }
  void Name() {
    buf_.push_back('\'');
    buf_.append(kWords[rnd_.Below(15)]);
    buf_.push_back(' ');
    buf_.append(kWords[rnd_.Below(15)]);
    switch (rnd_.Below(16)) {
      case 0: buf_.append(" it''s"); break;
      case 1: buf_.append(" \\X2\\00E400F6\\X0\\"); break;
      case 2: buf_.append(" \\X\\E9"); break;
      default: break;
    }
    buf_.push_back(':');
    Num(rnd_.Below(100000));
    buf_.push_back('\'');
  }

  void Header() {
    Put("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
        "FILE_NAME('synthetic.ifc','2004-01-31T12:00:00',('generator'),('bench'),'p21gen','p21gen','');\n"
        "FILE_SCHEMA(('IFC2X2_FINAL'));\nENDSEC;\nDATA;\n");
  }

  // Instances every group refers back to, as real files do.
  void Fixed() {
    Begin("IFCPERSON");
    Put("$,'Doe','John',$,$,$,$,$");
    End();
    Begin("IFCORGANIZATION");
    Put("$,'Bench',$,$,$");
    End();
    person_ = Begin("IFCPERSONANDORGANIZATION");
    Put("#1,#2,$");
    End();
    history_ = Begin("IFCOWNERHISTORY");
    Ref(person_);
    Put(",$,$,.NOCHANGE.,$,$,$,0");
    End();
    origin_ = Point();
    storey_ = Begin("IFCBUILDINGSTOREY");
    Guid();
    Put(",");
    Ref(history_);
    Put(",'Level 1',$,$,$,$,$,.ELEMENT.,0.");
    End();
  }

  uint64_t Point() {
    uint64_t n = Begin("IFCCARTESIANPOINT");
    buf_.push_back('(');
    Real(rnd_.Coordinate());
    buf_.push_back(',');
    Real(rnd_.Coordinate());
    buf_.push_back(',');
    Real(rnd_.Coordinate());
    buf_.push_back(')');
    End();
    return n;
  }

  uint64_t Direction() {
    uint64_t n = Begin("IFCDIRECTION");
    static constexpr const char* kDirs[] = {"(1.,0.,0.)", "(0.,1.,0.)", "(0.,0.,1.)", "(-1.,0.,0.)",
                                            "(0.7071067811865476,0.7071067811865475,0.)"};
    Put(kDirs[rnd_.Below(5)]);
    End();
    return n;
  }

  void Group() {
    uint64_t p[4];
    for (uint64_t& q : p) q = Point();
    uint64_t axis = Direction();
    uint64_t ref = Direction();
    uint64_t placement = Begin("IFCAXIS2PLACEMENT3D");
    Ref(p[0]);
    buf_.push_back(',');
    Ref(axis);
    buf_.push_back(',');
    Ref(ref);
    End();
    uint64_t loop = Begin("ifcPolyLoop");
    buf_.push_back('(');
    for (int i = 0; i < 4; ++i) {
      if (i) buf_.push_back(',');
      Ref(p[i]);
    }
    buf_.push_back(')');
    End();
    uint64_t bound = Begin("IFCFACEOUTERBOUND");
    Ref(loop);
    Put(",.T.");
    End();
    uint64_t wall = Begin("IFCWALLSTANDARDCASE");
    Guid();
    buf_.push_back(',');
    Ref(history_);
    buf_.push_back(',');
    Name();
    Put(",'Description with several words in it',$,");
    Ref(placement);
    Put(",$,");
    Name();
    End();
    elements_.push_back(wall);
    uint64_t value = Begin("IFCPROPERTYSINGLEVALUE");
    Put("'IsExternal',$,");
    switch (rnd_.Below(4)) {
      case 0:
        Typed("IFCBOOLEAN");
        Put(".T.)");
        break;
      case 1:
        Typed("IFCLENGTHMEASURE");
        Real(rnd_.Coordinate());
        buf_.push_back(')');
        break;
      case 2:
        Typed("IFCLABEL");
        Put("'Fire rating 90')");
        break;
      default:
        Typed("IFCINTEGER");
        Num(rnd_.Below(1000));
        buf_.push_back(')');
        break;
    }
    Put(",$");
    End();
    uint64_t pset = Begin("IFCPROPERTYSET");
    Guid();
    buf_.push_back(',');
    Ref(history_);
    Put(",'Pset_WallCommon',$,(");
    Ref(value);
    Put(")");
    End();
    Begin("IFCRELDEFINESBYPROPERTIES");
    Guid();
    buf_.push_back(',');
    Ref(history_);
    Put(",$,$,(");
    Ref(wall);
    Put("),");
    Ref(pset);
    End();
    (void)bound;
    if (rnd_.Below(50) == 0) Put("/* a comment between records */\n");
    if (rnd_.Below(200) == 0) {
      Begin("");
      Typed("IFCREPRESENTATIONITEM");
      buf_.push_back(')');
      Typed("IFCGEOMETRICREPRESENTATIONITEM");
      buf_.push_back(')');
      Typed("IFCPOINT");
      Put("));\n");
    }
    if (elements_.size() >= 200) {
      Begin("IFCRELCONTAINEDINSPATIALSTRUCTURE");
      Guid();
      buf_.push_back(',');
      Ref(history_);
      Put(",$,$,(");
      for (size_t i = 0; i < elements_.size(); ++i) {
        if (i) buf_.push_back(',');
        Ref(elements_[i]);
      }
      Put("),");
      Ref(storey_);
      End();
      elements_.clear();
    }
  }

  std::FILE* out_;
  Random rnd_;
  Options options_;
  std::string buf_;
  uint64_t written_ = 0;
  uint64_t records_ = 0;
  uint64_t next_ = 0;
  uint64_t person_ = 0, history_ = 0, origin_ = 0, storey_ = 0;
  std::vector<uint64_t> elements_;
};

}  // namespace

GeneratedFile Generate(std::FILE* out, uint64_t targetBytes, uint64_t seed, Options options) {
  Writer w(out, seed, options);
  return w.Run(targetBytes);
}

}  // namespace p21gen
