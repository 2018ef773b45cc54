function batchTle2Geo(tlesJson, timeAdd) {
  var tles = JSON.parse(tlesJson);
  var results = Object.create(null);
  Object.keys(tles).forEach(function (id) {
    try {
      var tle = tles[id];
      var satrec = satellite.twoline2satrec(tle.substring(0, 69), tle.substring(71));
      var date = new Date();
      date.setTime(date.getTime() + 1000 * Math.trunc(timeAdd));
      var position = satellite.propagate(satrec, date).position;
      var geodetic = satellite.eciToGeodetic(position, satellite.gstime(date));
      results[id] = {
        longitude: geodetic.longitude,
        latitude: geodetic.latitude,
        height: geodetic.height
      };
    } catch (error) {
      console.error("Error processing satellite " + id + ": " + error);
      results[id] = {error: "Error processing satellite data"};
    }
  });
  return JSON.stringify(results);
}
