// The editor's screen as the page and the editor's platform code both see
// it: its size in pixels and the key codes the page types into its entries.
// The page loads this file as a script; emcc reads it as a library
// (--js-library), so that tesselyn.js carries the same object.
var TesselynScreen = {width: 640, height: 480, keys: {backspace: 8, load: 12, enter: 13, save: 19}};
if (typeof mergeInto === "function") mergeInto(LibraryManager.library, {$TesselynScreen: TesselynScreen});
