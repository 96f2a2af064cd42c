// Loaded as the workbench page loads its script: a module fetched in CORS mode from our scheme.
window.moduleCheckLoaded = true;
