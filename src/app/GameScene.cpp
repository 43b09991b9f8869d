/*
 * Turns a level catalogue into the running game scene: it logs the catalogue's problems, registers
 * the looks, copies the lists into the scene's settings and instantiates the result. The catalogue
 * is returned with its lists intact.
 */
#include "app/GameScene.h"

#include <utility>

#include "content/Looks.h"
#include "content/Scene.h"
#include "platform/Engine.h"
#include "solver/Hint.h"

namespace ws::app {

content::Catalogue BuildGameScene(Engine& engine, const std::string& levelsFolder, const content::Tuning& tuning) {
    return BuildGameScene(engine, content::LoadCatalogue(levelsFolder.empty() ? content::DefaultLevelsFolder() : levelsFolder), tuning);
}

content::Catalogue BuildGameScene(Engine& engine, content::Catalogue catalogue, const content::Tuning& tuning) {
    for (const auto& e : catalogue.errors) engine.log().Error(e);
    for (const auto& f : catalogue.faults) engine.log().Warning(f);  // the level plays; its piece says more
    for (const auto& w : catalogue.warnings) engine.log().Warning(w);
    content::AddLooks(engine.meshes());
    content::SceneSettings scene;
    scene.levels = catalogue.levels;
    scene.menu = catalogue.menu;
    // A lone chapter is not passed on, so the scene's chapter list stays empty.
    if (catalogue.chapters.size() > 1)
        for (const content::Chapter& c : catalogue.chapters) scene.chapters.push_back({c.title, c.first, c.count});
    scene.titles = catalogue.titles;
    // The -1 holds the place of a level without data, keeping pars on the same indexes as the
    // catalogue's data.
    for (const auto& data : catalogue.data) scene.pars.push_back(data ? data->par : -1);
    scene.routes = solver::MakeRouteFinder(catalogue.data);
    scene.tuning = tuning;
    engine.Instantiate(content::MakeGameScene(std::move(scene)));
    return catalogue;
}

}  // namespace ws::app
