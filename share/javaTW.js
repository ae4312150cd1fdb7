<script type="text/javascript">
// Tradewick shopping cart library. A shop with another cart endpoint changes this one line.
var tradewickCartUrl = "http://cart.tradewick.com/cgi-bin/tradewick_shop.cmd";

// The quantity check of the quantity box: a whole number from 1 to 999, else the shopper is told and false returned.
function isANumber(value, label) {
    var text = String(value);
    if (/^[0-9]{1,3}$/.test(text)) {
        var number = parseInt(text, 10);
        if (number >= 1 && number <= 999) {
            return true;
        }
    }
    alert("Please enter a whole number from 1 to 999 for the " + label + ".");
    return false;
}

// The value of a field of the item form, or "" when the form has none.
function tradewickField(form, name) {
    var field = form && form.elements ? form.elements.namedItem(name) : null;
    return field && field.value !== undefined ? field.value : "";
}

// The Buy button: checks the quantity, then posts the item to the cart, so that the shopper's browser goes there.
function addToCart(name, product, form, peaches) {
    var quantity = tradewickField(form, "q");
    if (!isANumber(quantity, "quantity")) {
        var box = form && form.elements ? form.elements.namedItem("q") : null;
        if (box && box.focus) {
            box.focus();
        }
        return false;
    }
    var order = document.createElement("form");
    order.method = "POST";
    order.action = tradewickCartUrl;
    order.style.display = "none";
    var fields = [
        ["autoid", tradewickField(form, "autoid")],
        ["product", product],
        ["peaches", peaches],
        ["q", quantity],
        ["buyme", tradewickField(form, "buyme")],
        ["where", tradewickField(form, "where")],
        ["spare1", tradewickField(form, "spare1")],
        ["spare2", tradewickField(form, "spare2")]
    ];
    for (var i = 0; i < fields.length; i++) {
        var input = document.createElement("input");
        input.type = "hidden";
        input.name = fields[i][0];
        input.value = fields[i][1];
        order.appendChild(input);
    }
    document.body.appendChild(order);
    order.submit();
    return true;
}

// The View Shopping Cart button submits its own form to the cart; a form without an address is sent there too.
function showMyCart(form) {
    if (form && !form.getAttribute("action")) {
        form.action = tradewickCartUrl;
    }
    return true;
}

// The Empty My Cart button submits its own form, whose "buyme" field tells the cart to empty itself.
function emptyCart() {
    return true;
}
</script>
