// Sorting and filtering of the result site's tables. No libraries, no network: works from
// file:// and from any web host.
//  - A click (or Enter) on a column title of a table.sortable sorts by that column,
//    ascending first, then descending; equal keys keep their order. Cells may carry their
//    sort key in data-v; column titles with data-type="num" sort as numbers.
//  - An <input data-filter="TABLEID" data-col="N"> shows only the rows whose column N
//    contains the typed text (case ignored); an element data-count-of="TABLEID" tells how
//    many rows are shown.
(function () {
  'use strict';

  function keyOf(cell, numeric) {
    var v = cell ? cell.getAttribute('data-v') : null;
    var text = v !== null ? v : (cell ? cell.textContent : '');
    if (numeric) {
      var n = parseFloat(text.replace(/,/g, ''));
      return isNaN(n) ? -Infinity : n;
    }
    return text.toLowerCase();
  }

  function sortBy(table, th) {
    var col = th.cellIndex;
    var numeric = th.getAttribute('data-type') === 'num';
    var ascending = th.getAttribute('aria-sort') !== 'ascending';
    var body = table.tBodies[0];
    var keyed = Array.prototype.map.call(body.rows, function (row, i) {
      return { row: row, key: keyOf(row.cells[col], numeric), i: i };
    });
    keyed.sort(function (a, b) {
      if (a.key < b.key) return ascending ? -1 : 1;
      if (a.key > b.key) return ascending ? 1 : -1;
      return a.i - b.i;
    });
    var rows = document.createDocumentFragment();
    keyed.forEach(function (k) { rows.appendChild(k.row); });
    body.appendChild(rows);
    Array.prototype.forEach.call(th.parentNode.cells, function (other) {
      other.removeAttribute('aria-sort');
    });
    th.setAttribute('aria-sort', ascending ? 'ascending' : 'descending');
  }

  function showCount(table) {
    var out = document.querySelector('[data-count-of="' + table.id + '"]');
    if (!out) return;
    var rows = table.tBodies[0].rows;
    var shown = 0;
    for (var i = 0; i < rows.length; i++) if (!rows[i].hidden) shown++;
    out.textContent = shown === rows.length ? rows.length + ' rows' : shown + ' of ' + rows.length + ' rows';
  }

  function filter(table, col, text) {
    var wanted = text.trim().toLowerCase();
    var rows = table.tBodies[0].rows;
    for (var i = 0; i < rows.length; i++) {
      var cell = rows[i].cells[col];
      rows[i].hidden = wanted !== '' && (!cell || cell.textContent.toLowerCase().indexOf(wanted) < 0);
    }
    showCount(table);
  }

  Array.prototype.forEach.call(document.querySelectorAll('table.sortable'), function (table) {
    if (!table.tHead || !table.tBodies.length) return;
    Array.prototype.forEach.call(table.tHead.rows[0].cells, function (th) {
      th.tabIndex = 0;
      th.title = 'Sort by ' + th.textContent;
      th.addEventListener('click', function () { sortBy(table, th); });
      th.addEventListener('keydown', function (e) {
        if (e.key === 'Enter' || e.key === ' ') { e.preventDefault(); sortBy(table, th); }
      });
    });
    showCount(table);
  });

  Array.prototype.forEach.call(document.querySelectorAll('input[data-filter]'), function (input) {
    var table = document.getElementById(input.getAttribute('data-filter'));
    var col = parseInt(input.getAttribute('data-col'), 10);
    if (!table || isNaN(col)) return;
    input.addEventListener('input', function () { filter(table, col, input.value); });
    if (input.value) filter(table, col, input.value);
  });
}());
