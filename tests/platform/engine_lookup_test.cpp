// Lookups: by name, by path, by tag, by type (base types and interfaces included), in children and
// in parents.
#include <functional>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/engine/engine.h"
#include "platform/reflect/registry.h"

namespace {

using vp::SceneObject;
using vptest::EngineTest;

// Checks lookups against one fixed scene: the fixture builds a tree of active, inactive,
// same-named and persistent objects, and a table of cases runs a lookup on it. Results are boiled
// down to owner names, with "-" for null, so single, multiple and missed lookups compare in one
// form. The registrations carry the base and interface links that searches by registered type
// follow. The last test destroys things and looks again without running a frame in between.
class Targetable {
public:
    virtual ~Targetable() = default;
    virtual int priority() const = 0;
};
class SeekBase : public vp::Behaviour {};
class SeekDerived : public SeekBase, public Targetable {
public:
    int priority() const override { return 1; }
};
// Not a component and without a base to declare; it is registered so that the cases can ask the
// registry for "Targetable" and search by it.
VP_REGISTER(Targetable) {}
VP_REGISTER(SeekBase) { type.base<vp::Behaviour>(); }
// Both links are put to use: the search by the registered SeekBase finds Gamma through base, and
// the one by Targetable finds Beta and Gamma through implements.
VP_REGISTER(SeekDerived) { type.base<SeekBase>().implements<Targetable>(); }

using Names = std::vector<std::string>;

// Null turns into "-", which keeps a failed single lookup apart from an empty list: find("Beta")
// gives {"-"}, while findAllWithTag("Boss") gives {}.
Names names(const std::vector<SceneObject*>& objects) {
    Names out;
    for (SceneObject* o : objects) out.push_back(o ? o->name : "-");
    return out;
}
template <class T>
Names ownerNames(const std::vector<T*>& components) {
    Names out;
    // T may be an interface such as Targetable, which is unrelated to Component, so only a
    // dynamic_cast can cross from one to the other. It works because Targetable has virtual
    // functions.
    for (T* c : components) out.push_back(c ? dynamic_cast<const vp::Component*>(c)->object()->name : "-");
    return out;
}
template <class T>
Names ownerName(T* component) {
    // Goes through a list of one, so a null component comes out as {"-"}.
    return ownerNames(std::vector<T*>{component});
}

class EngineLookupTest : public EngineTest {
public:
    // Alpha [SeekBase]          tag Enemy
    // Beta [SeekDerived]        tag Enemy, inactive
    // Gamma [SeekDerived]       tag Enemy
    //   Delta [SeekBase]        tag Enemy, inactive
    //   Eps                     (twice: the second one is inactive)
    //     Zeta [SeekBase]
    // Keeper                    persistent
    void SetUp() override {
        EngineTest::SetUp();
        // A null tag leaves the object's tag as it was created. Creation order matters: the
        // expected lists and child indices below follow it.
        auto make = [&](const char* name, SceneObject* parent, bool active, const char* tag) {
            SceneObject* o = eng().createObject(name, parent, active);
            if (tag) o->tag = tag;
            return o;
        };
        make("Alpha", nullptr, true, "Enemy")->addComponent<SeekBase>();
        SceneObject* beta = make("Beta", nullptr, false, "Enemy");
        beta->addComponent<SeekDerived>();
        // Child of Beta, so active-only searches pass it over. With inactive ones included, it
        // comes between its parent and Gamma.
        make("Omega", beta, true, "Enemy")->addComponent<SeekBase>();  // active itself, under an inactive one
        gamma = make("Gamma", nullptr, true, "Enemy");
        gamma->addComponent<SeekDerived>();
        make("Delta", gamma, false, "Enemy")->addComponent<SeekBase>();
        SceneObject* eps = make("Eps", gamma, true, nullptr);
        // Gamma's children are now Delta, Eps and Eps, at indices 0, 1 and 2. A path by name has
        // to take the first Eps, as only that one gets Zeta as a child; the second is reachable by
        // index.
        make("Eps", gamma, false, nullptr);
        zeta = make("Zeta", eps, true, nullptr);
        zeta->addComponent<SeekBase>();
        // Has its own tag, so it stays out of the "Enemy" results, and no component, so it stays
        // out of the searches by type.
        eng().dontDestroyOnLoad(make("Keeper", nullptr, true, "Persistent"));
    }
    // Starting point of the searches in children; zeta is that of the search in parents.
    SceneObject* gamma = nullptr;
    SceneObject* zeta = nullptr;
};

struct LookupCase {
    const char* what;
    // Takes the fixture so that a case can reach gamma and zeta. The lambdas are generic, which is
    // why their member template calls need the word template.
    std::function<Names(EngineLookupTest&)> run;
    Names expected;
};

TEST_F(EngineLookupTest, FindsObjectsAndComponentsTheWayEachLookupPromises) {
    // Looked up once by name for the cases that pass a TypeInfo at run time instead of a template
    // argument.
    const vp::TypeInfo& seekBase = *vp::registry().find("SeekBase");
    const vp::TypeInfo& targetable = *vp::registry().find("Targetable");
    const vp::TypeInfo& behaviour = *vp::registry().find("Behaviour");
    // Expected lists run depth first, parents before children. All SeekBase owners are Alpha,
    // Beta, Omega, Gamma, Delta, Zeta; dropping those inactive themselves or under an inactive
    // parent leaves Alpha, Gamma, Zeta. find() wants an active object even when given a path,
    // whereas findByPath() also returns inactive ones.
    const LookupCase cases[] = {
        {"by name", [](auto&) { return names({eng().find("Gamma")}); }, {"Gamma"}},
        {"by name, inactive", [](auto&) { return names({eng().find("Beta")}); }, {"-"}},
        {"by name, inactive self", [](auto&) { return names({eng().find("Delta")}); }, {"-"}},
        {"by name, under an inactive parent", [](auto&) { return names({eng().find("Omega")}); }, {"-"}},
        {"by name, persistent", [](auto&) { return names({eng().find("Keeper")}); }, {"Keeper"}},
        {"by name, nested", [](auto&) { return names({eng().find("Zeta")}); }, {"Zeta"}},
        {"by name with a path", [](auto&) { return names({eng().find("Gamma/Eps/Zeta")}); }, {"Zeta"}},
        {"by name with a path, inactive", [](auto&) { return names({eng().find("Gamma/Delta")}); }, {"-"}},
        {"by path, inactive", [](auto&) { return names({eng().findByPath("Gamma/Delta")}); }, {"Delta"}},
        {"by path, inactive root", [](auto&) { return names({eng().findByPath("Beta")}); }, {"Beta"}},
        {"by path, child index",
         [](auto&) {
             // Two children are called Eps, so the name alone would not tell which one came back;
             // the active state does.
             SceneObject* o = eng().findByPath("Gamma/#2");
             return Names{o ? o->name : "-", o && !o->activeSelf() ? "inactive" : "active"};
         },
         {"Eps", "inactive"}},
        {"by path, first of a name", [](auto&) { return names({eng().findByPath("Gamma/Eps/Zeta")}); }, {"Zeta"}},
        {"by path, missing", [](auto&) { return names({eng().findByPath("Gamma/Nope")}); }, {"-"}},
        {"by tag, first", [](auto&) { return names({eng().findWithTag("Enemy")}); }, {"Alpha"}},
        {"by tag, all", [](auto&) { return names(eng().findAllWithTag("Enemy")); }, {"Alpha", "Gamma"}},
        {"by tag, none", [](auto&) { return names(eng().findAllWithTag("Boss")); }, {}},
        {"by type, first", [](auto&) { return ownerName(eng().findObjectOfType<SeekDerived>()); }, {"Gamma"}},
        {"by type, all, base type", [](auto&) { return ownerNames(eng().findObjectsOfType<SeekBase>()); },
         {"Alpha", "Gamma", "Zeta"}},
        {"by type, all, inactive too", [](auto&) { return ownerNames(eng().findObjectsOfType<SeekBase>(true)); },
         {"Alpha", "Beta", "Omega", "Gamma", "Delta", "Zeta"}},
        {"by type, interface", [](auto&) { return ownerNames(eng().findObjectsOfType<Targetable>()); }, {"Gamma"}},
        {"by registered type, base type", [&](auto&) { return ownerNames(eng().findComponents(seekBase, false)); },
         {"Alpha", "Gamma", "Zeta"}},
        {"by registered type, interface", [&](auto&) { return ownerNames(eng().findComponents(targetable, true)); },
         {"Beta", "Gamma"}},
        {"by registered type, engine base", [&](auto&) { return ownerNames(eng().findComponents(behaviour, false)); },
         {"Alpha", "Gamma", "Zeta"}},
        {"in children, self first", [](auto& t) { return ownerName(t.gamma->template getComponentInChildren<SeekBase>()); },
         {"Gamma"}},
        {"in children, all active",
         [](auto& t) { return ownerNames(t.gamma->template getComponentsInChildren<SeekBase>()); }, {"Gamma", "Zeta"}},
        {"in children, inactive too",
         [](auto& t) { return ownerNames(t.gamma->template getComponentsInChildren<SeekBase>(true)); },
         {"Gamma", "Delta", "Zeta"}},
        {"in parents", [](auto& t) { return ownerName(t.zeta->template getComponentInParent<SeekDerived>()); }, {"Gamma"}},
        {"on the object, by registered type", [&](auto& t) { return ownerName(t.gamma->getComponent(seekBase)); },
         {"Gamma"}},
    };
    // The lookups change nothing, so the cases share one scene, and a mismatch does not keep later
    // ones from running.
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.run(*this), c.expected);
    }
}

TEST_F(EngineLookupTest, DestroyedObjectsDropOutOfLookupsAtOnce) {
    // Alpha was the first "Enemy", so the tag lookup below has to move on to Gamma.
    eng().destroy(eng().find("Alpha"));
    // Only the component goes. The object zeta stays, which is why it can still be asked for the
    // component at the end.
    eng().destroy(zeta->getComponent<SeekBase>());
    EXPECT_EQ(eng().find("Alpha"), nullptr);
    EXPECT_EQ(eng().findByPath("Alpha"), nullptr);
    EXPECT_EQ(names({eng().findWithTag("Enemy")}), Names{"Gamma"});
    // Alpha, Gamma and Zeta were listed before: one is lost with its object, one with its
    // component.
    EXPECT_EQ(ownerNames(eng().findObjectsOfType<SeekBase>()), Names{"Gamma"});
    EXPECT_EQ(zeta->getComponent<SeekBase>(), nullptr);
}

}  // namespace
