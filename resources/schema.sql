-- The favourites database shipped with the app: one row per saved favourite set.
-- draw_no is the row key (each insert gets a larger one); the number columns have integer
-- affinity so that they read back as numbers.
CREATE TABLE draw (
  draw_no INTEGER PRIMARY KEY,
  draw_date TEXT,
  no1 INTEGER,
  no2 INTEGER,
  no3 INTEGER,
  no4 INTEGER,
  no5 INTEGER,
  no6 INTEGER,
  no7 INTEGER,
  no8 INTEGER,
  no9 INTEGER,
  no10 INTEGER,
  draw_type INTEGER
);
